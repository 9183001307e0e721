#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <array>

#include "revenue/MonitorProfile.h"

namespace tavolin {

class Tf_Real_Revenue_Monitor;

// The monitor's display settings: the profile shown, edited in place (every change shows on the
// monitor at once) and saved under its name, or saved as a new profile.
class Tf_Real_Revenue_Monitor_Settings : public QWidget {
    Q_OBJECT
public:
    Tf_Real_Revenue_Monitor_Settings(Tf_Real_Revenue_Monitor& monitor, bool createNew);

    // Opens centred over the monitor and stays above it.
    void showOver(QWidget* owner);

    void BtnSaveClick();
    void BtnExitClick();
    // Opens the colour chooser for one of the profile's colours.
    void chooseColour(revenue::MonitorProfile::Colour colour);

    // What would be saved now.
    const revenue::MonitorProfile& values() const { return values_; }

    QLineEdit* ETitleFontSize;
    QLineEdit* EGridTitleFontSize;
    QLineEdit* EGridCellHeight;
    QLineEdit* EGridFontSize;
    // By grid position, in the order of the stored widths.
    std::array<QLineEdit*, revenue::MonitorProfile::ColumnCount> widthEdits{};
    QLabel* LTitleFont;
    QLabel* LGridFont;
    QLabel* LGridUpdated;
    QLabel* LGridThreshold;
    QLabel* LGridSoldOut;
    QLabel* LGridOversold;
    QLabel* LGridNotUpdated;
    QLabel* LNewSchemeName;
    QLineEdit* ENewSchemeName;
    QPushButton* BtnSave;
    QPushButton* BtnExit;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    struct NumberField {
        QLineEdit* edit;
        QString label;  // how a refusal names the field
        int* value;
        int most;
    };
    QLineEdit* numberEdit(const QString& name, int* value, int most, const QString& label);
    void showSamples();
    // Writes every value into the current row of the profiles table.
    void writeValues(class TableObject* profiles) const;

    Tf_Real_Revenue_Monitor& monitor_;
    bool createNew_;
    revenue::MonitorProfile values_;
    // What the monitor showed before, shown again when the window closes without a save.
    revenue::MonitorProfile saved_;
    QList<NumberField> numbers_;
};

}  // namespace tavolin
