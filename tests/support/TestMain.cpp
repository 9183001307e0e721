#include <QApplication>
#include <gtest/gtest.h>

#include "data/Passwords.h"
#include "forms/TextLimits.h"

// Every test program runs its windows offscreen, with an application object as the program has.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavolin"));
    // Text fields take what their columns hold, as in the program.
    tavolin::limitTextFields(&app);
    // Hundreds of logins: the lightest hash the library allows (one pass over 8 KiB) keeps them quick.
    tavolin::passwords::setCost({1, 8192});
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
