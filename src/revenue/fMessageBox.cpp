/*
 * A chooser dialog that does not block: a read-only message sits above a progress line and a
 * progress bar, which stay hidden until a command reports, and below them are three buttons. The
 * first two buttons run the caller's onFirst and onSecond callbacks, and the third closes the
 * window. The caller fills the dialog with setOptions and then assigns the callbacks. A Running
 * object held for the length of a command disables all three buttons, and it re-enables them and
 * hides the progress widgets when it is destroyed. closeEvent and done both emit closed, and
 * closedSent_ makes sure listeners hear it at most once.
 */
#include "revenue/fMessageBox.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace tavolin {

Tf_MessageBox::Tf_MessageBox(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("f_MessageBox"));
    // Closing destroys the dialog. Running holds it through a QPointer, so a box that closes
    // during a command leaves that pointer null rather than dangling.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(14, 14, 14, 14);
    root->setSpacing(12);
    MMessage = new QTextEdit;
    MMessage->setObjectName(QStringLiteral("MMessage"));
    MMessage->setReadOnly(true);
    MMessage->setFrameShape(QFrame::NoFrame);
    MMessage->viewport()->setAutoFillBackground(false);
    MMessage->setFocusPolicy(Qt::NoFocus);
    QFont bold = MMessage->font();
    bold.setBold(true);
    MMessage->setFont(bold);
    // The height fits four text lines plus 16 pixels. For example, with a line spacing of 15
    // pixels the height is 4 * 15 + 16 = 76 pixels.
    MMessage->setFixedHeight(MMessage->fontMetrics().lineSpacing() * 4 + 16);
    root->addWidget(MMessage);
    LProgress = new QLabel;
    LProgress->setObjectName(QStringLiteral("LProgress"));
    LProgress->setAlignment(Qt::AlignHCenter);
    LProgress->hide();
    root->addWidget(LProgress);
    PBProgress = new QProgressBar;
    PBProgress->setObjectName(QStringLiteral("PBProgress"));
    PBProgress->setTextVisible(false);
    PBProgress->setFixedHeight(10);
    PBProgress->hide();
    root->addWidget(PBProgress);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    SB0 = new QPushButton;
    SB0->setObjectName(QStringLiteral("SB0"));
    SB1 = new QPushButton;
    SB1->setObjectName(QStringLiteral("SB1"));
    SB2 = new QPushButton(QStringLiteral("CANCEL"));
    SB2->setObjectName(QStringLiteral("SB2"));
    for (QPushButton* b : {SB0, SB1, SB2}) {
        b->setMinimumSize(130, 36);
        // With autoDefault off, no button becomes the dialog's default, so Enter does not pick a
        // choice.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    root->addLayout(buttons);
    connect(SB0, &QPushButton::clicked, this, [this] {
        // A click on a choice with no callback set does nothing, and the window stays open.
        if (onFirst)
            onFirst();
    });
    connect(SB1, &QPushButton::clicked, this, [this] {
        if (onSecond)
            onSecond();
    });
    // Closing through close passes through closeEvent, which emits closed.
    connect(SB2, &QPushButton::clicked, this, &QDialog::close);
    setMinimumWidth(460);
}

void Tf_MessageBox::setOptions(const QString& caption, const QStringList& lines, const QString& first,
                               const QString& second) {
    setWindowTitle(caption);
    // Clearing first means a second setOptions replaces the message instead of adding to it.
    MMessage->clear();
    // The message reads centred, one line per paragraph.
    for (const QString& line : lines) {
        // The line is escaped because append may read it as rich text, so a line containing "<"
        // shows literally. The alignment then applies to the paragraph just appended.
        MMessage->append(line.toHtmlEscaped());
        MMessage->setAlignment(Qt::AlignHCenter);
    }
    SB0->setText(first);
    SB1->setText(second);
}

Tf_MessageBox::Running::Running(Tf_MessageBox* box) : box_(box) {
    if (!box_)
        return;
    for (QPushButton* b : {box_->SB0, box_->SB1, box_->SB2}) b->setEnabled(false);
    // An invalid timer makes the first showProgress of each run repaint at once.
    box_->sincePaint_.invalidate();
}

Tf_MessageBox::Running::~Running() {
    if (!box_)
        return;
    for (QPushButton* b : {box_->SB0, box_->SB1, box_->SB2}) b->setEnabled(true);
    box_->LProgress->hide();
    box_->PBProgress->hide();
}

void Tf_MessageBox::showProgress(const QString& text, int done, int total) {
    LProgress->setText(text);
    PBProgress->setMaximum(total);
    PBProgress->setValue(done);
    LProgress->show();
    PBProgress->show();
    // The command holds the event loop: the window shows where it is by painting itself now and then.
    if (!sincePaint_.isValid() || sincePaint_.elapsed() >= 100) {
        sincePaint_.start();
        repaint();
    }
}

void Tf_MessageBox::closeEvent(QCloseEvent* event) {
    QDialog::closeEvent(event);
    // A close that a handler refused emits nothing.
    if (event->isAccepted() && !closedSent_) {
        closedSent_ = true;
        Q_EMIT closed();
    }
}

void Tf_MessageBox::done(int result) {
    QDialog::done(result);
    // done can end the dialog without a closeEvent, and both may run for one closing, so the flag
    // lets closed go out only once.
    if (!closedSent_) {
        closedSent_ = true;
        Q_EMIT closed();
    }
}

}  // namespace tavolin
