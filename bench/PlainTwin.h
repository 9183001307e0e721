/*
 * Rebuilds a shown window as plain Qt widgets. The constructor walks the window's visible child
 * widgets depth-first and stores each one as a Node in a flat list, with its parent's index,
 * geometry, text and kind. build() replays that list in order and creates one plain widget per
 * Node under the Node's parent. textChanges() later pairs each Node's program widget, which is
 * still watched through a QPointer, with the plain widget at the same index, and returns setters
 * for the texts that differ. The same `made` list from build() must be passed to textChanges().
 */
#pragma once
// The same window written plainly: for each widget the program's window shows, a plain Qt widget of its
// kind at its place, with its text. A reference builds it and fills its tables from bare reads, so that
// it shows what the program's window shows and the ratio measures what the program adds to Qt and
// QtSql, not the number of fields a window has.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTableView>
#include <QTextEdit>
#include <QToolButton>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

namespace tavolin::bench {

// Holds a snapshot of one window's widget tree; it owns no widgets, and the program's widgets are
// only watched, so the snapshot outlives them.
class PlainTwin {
public:
    // Takes the shape of a window that is shown and laid out.
    explicit PlainTwin(QWidget* window) : size_(window->size()) { take(window, -1); }

    // The plain window, not yet shown; `tables` gets its tables by the object names of the program's,
    // `made` every widget made, in the order textChanges takes them.
    std::unique_ptr<QWidget> build(QHash<QString, QTableView*>* tables = nullptr,
                                   QList<QWidget*>* madeOut = nullptr) const {
        // Nodes whose parent is -1, the window's direct children, are created under this top
        // widget, sized to the window as it was captured.
        auto top = std::make_unique<QWidget>();
        top->resize(size_);
        QList<QWidget*> own;
        // The list is cleared so that `made[i]` is the widget for `nodes_[i]`; `made[n.parent]`
        // works because take() always appends a parent before its children.
        QList<QWidget*>& made = madeOut ? *madeOut : own;
        made.clear();
        for (const Node& n : nodes_) {
            QWidget* parent = n.parent < 0 ? top.get() : made[n.parent];
            QWidget* w = nullptr;
            switch (n.kind) {
                case Kind::Table: {
                    // The view is left empty; the caller fills it through `tables`, keyed by the
                    // program widget's object name, and a later view with the same name replaces
                    // an earlier one in the hash.
                    auto* t = new QTableView(parent);
                    if (tables)
                        tables->insert(n.name, t);
                    w = t;
                    break;
                }
                case Kind::Group:
                    w = new QGroupBox(n.text, parent);
                    break;
                case Kind::Label: {
                    auto* l = new QLabel(n.text, parent);
                    if (!n.pixmap.isNull())
                        l->setPixmap(n.pixmap);
                    w = l;
                    break;
                }
                case Kind::Line:
                    w = new QLineEdit(n.text, parent);
                    break;
                case Kind::Memo:
                    w = new QPlainTextEdit(n.text, parent);
                    break;
                case Kind::Combo: {
                    auto* c = new QComboBox(parent);
                    // The combo holds only the text that was current, as its single item.
                    c->addItem(n.text);
                    w = c;
                    break;
                }
                case Kind::Push: {
                    // Push is the fallback for every other QAbstractButton, so the plain window
                    // shows any such button as a QPushButton with the same text and icon.
                    auto* b = new QPushButton(n.icon, n.text, parent);
                    b->setIconSize(n.iconSize);
                    w = b;
                    break;
                }
                case Kind::Tool: {
                    auto* b = new QToolButton(parent);
                    b->setText(n.text);
                    b->setIcon(n.icon);
                    b->setIconSize(n.iconSize);
                    b->setToolButtonStyle(n.style);
                    // Auto-raise is set on every tool button, whatever the original had.
                    b->setAutoRaise(true);
                    w = b;
                    break;
                }
                case Kind::Check: {
                    auto* c = new QCheckBox(n.text, parent);
                    c->setChecked(n.checked);
                    w = c;
                    break;
                }
                case Kind::Radio: {
                    auto* r = new QRadioButton(n.text, parent);
                    r->setChecked(n.checked);
                    w = r;
                    break;
                }
                case Kind::Progress:
                    w = new QProgressBar(parent);
                    break;
                case Kind::Menu: {
                    auto* m = new QMenuBar(parent);
                    // Only the menu titles are copied; the menus stay empty.
                    for (const QString& title : n.items) m->addMenu(title);
                    w = m;
                    break;
                }
                case Kind::Tabs: {
                    auto* t = new QTabBar(parent);
                    for (const QString& title : n.items) t->addTab(title);
                    w = t;
                    break;
                }
                case Kind::Status:
                    w = new QStatusBar(parent);
                    break;
                case Kind::Frame: {
                    auto* f = new QFrame(parent);
                    f->setFrameStyle(n.frame);
                    w = f;
                    break;
                }
                case Kind::Plain:
                    w = new QWidget(parent);
                    break;
            }
            // The geometry was captured relative to the original parent, and it keeps the same
            // meaning here because the parent is that node's plain twin.
            w->setGeometry(n.geometry);
            made << w;
        }
        return top;
    }

    // The texts the program's window shows now where the plain window (built with `made`) shows others:
    // what a command changed on screen, as steps a plain program would take (a field's, a label's or a
    // box's text set). Worked out before a reference's clock runs; the steps run inside it.
    std::vector<std::function<void()>> textChanges(const QList<QWidget*>& made) const {
        // The loop stops at the shorter of the two lists, so a `made` list with fewer widgets only
        // limits which nodes are compared.
        std::vector<std::function<void()>> steps;
        for (qsizetype i = 0; i < nodes_.size() && i < made.size(); ++i) {
            QWidget* from = nodes_[i].original;
            QWidget* to = made[i];
            // The QPointer turns null once the program's widget has been deleted, and that node is
            // then skipped.
            if (!from)
                continue;
            const Kind kind = nodes_[i].kind;
            // The node's kind is checked along with the cast, because the kind decides which class
            // `to` was built as, and that is what makes the static_cast below valid.
            if (auto* l = qobject_cast<QLabel*>(from); l && kind == Kind::Label) {
                // The text is captured now, by value, so the step sets the text the program showed
                // when textChanges ran, not when the step runs.
                if (auto* p = static_cast<QLabel*>(to); p->text() != l->text())
                    steps.push_back([p, t = l->text()] { p->setText(t); });
            } else if (auto* g = qobject_cast<QGroupBox*>(from); g && kind == Kind::Group) {
                if (auto* p = static_cast<QGroupBox*>(to); p->title() != g->title())
                    steps.push_back([p, t = g->title()] { p->setTitle(t); });
            } else if (auto* e = qobject_cast<QLineEdit*>(from); e && kind == Kind::Line) {
                if (auto* p = static_cast<QLineEdit*>(to); p->text() != e->text())
                    steps.push_back([p, t = e->text()] { p->setText(t); });
            } else if (kind == Kind::Memo) {
                auto* m = qobject_cast<QPlainTextEdit*>(from);
                auto* r = qobject_cast<QTextEdit*>(from);
                const QString now = m ? m->toPlainText() : r ? r->toPlainText() : QString();
                if (auto* p = static_cast<QPlainTextEdit*>(to); p->toPlainText() != now)
                    steps.push_back([p, now] { p->setPlainText(now); });
            }
        }
        return steps;
    }

private:
    // One value for each plain widget class that build() makes; Plain stands for any visible
    // widget that take() does not recognise.
    enum class Kind {
        Table,
        Group,
        Label,
        Line,
        Memo,
        Combo,
        Push,
        Tool,
        Check,
        Radio,
        Progress,
        Menu,
        Tabs,
        Status,
        Frame,
        Plain
    };
    struct Node {
        Kind kind;
        // Index into nodes_ of the parent node, or -1 when the parent is the captured window
        // itself.
        int parent;
        QRect geometry;
        QString text;
        QString name;
        QStringList items;
        bool checked = false;
        // The QFrame frame style, used only for Frame nodes.
        int frame = 0;
        QIcon icon;  // a button's, with its size and style
        QSize iconSize;
        Qt::ToolButtonStyle style = Qt::ToolButtonIconOnly;
        QPixmap pixmap;  // a label's
        // Used only by textChanges(), to read what the program's widget shows now.
        QPointer<QWidget> original;  // the program's widget, while it lives
    };

    // Visits children in the order Qt lists them; anything that is not a widget, is its own window
    // or is hidden is skipped together with its whole subtree.
    void take(QWidget* w, int parent) {
        for (QObject* o : w->children()) {
            auto* child = qobject_cast<QWidget*>(o);
            if (!child || child->isWindow() || !child->isVisible())
                continue;
            // Every node starts as Plain, with the child's geometry and object name and a pointer
            // to it; the branches below fill in the kind and its fields.
            Node n{Kind::Plain, parent, child->geometry(), {}, child->objectName(), {}, false, 0, {}, {},
                   {},          {},     child};
            // False for widgets whose children are Qt's own parts, such as an item view's viewport
            // and scroll bars or a combo's or a button's internals, so those parts are not copied
            // as widgets of their own.
            bool inside = true;  // whether its own children are taken as well
            // Any item view, whether a list, tree or table, becomes a Table node and is built as a
            // QTableView.
            if (qobject_cast<QAbstractItemView*>(child)) {
                n.kind = Kind::Table;
                inside = false;
            } else if (auto* g = qobject_cast<QGroupBox*>(child)) {
                n.kind = Kind::Group;
                n.text = g->title();
            } else if (auto* l = qobject_cast<QLabel*>(child)) {
                n.kind = Kind::Label;
                n.text = l->text();
                n.pixmap = l->pixmap();
            } else if (auto* e = qobject_cast<QLineEdit*>(child)) {
                n.kind = Kind::Line;
                n.text = e->text();
                inside = false;
            } else if (auto* m = qobject_cast<QPlainTextEdit*>(child)) {
                n.kind = Kind::Memo;
                n.text = m->toPlainText();
                inside = false;
            } else if (auto* t = qobject_cast<QTextEdit*>(child)) {
                n.kind = Kind::Memo;
                n.text = t->toPlainText();
                inside = false;
            } else if (auto* c = qobject_cast<QComboBox*>(child)) {
                n.kind = Kind::Combo;
                n.text = c->currentText();
                inside = false;
            } else if (auto* r = qobject_cast<QRadioButton*>(child)) {
                n.kind = Kind::Radio;
                n.text = r->text();
                n.checked = r->isChecked();
            } else if (auto* k = qobject_cast<QCheckBox*>(child)) {
                n.kind = Kind::Check;
                n.text = k->text();
                n.checked = k->isChecked();
            } else if (auto* b = qobject_cast<QToolButton*>(child)) {
                n.kind = Kind::Tool;
                n.text = b->text();
                n.icon = b->icon();
                n.iconSize = b->iconSize();
                n.style = b->toolButtonStyle();
                inside = false;
            } else if (auto* p = qobject_cast<QAbstractButton*>(child)) {
                n.kind = Kind::Push;
                n.text = p->text();
                n.icon = p->icon();
                n.iconSize = p->iconSize();
                inside = false;
            } else if (qobject_cast<QProgressBar*>(child)) {
                n.kind = Kind::Progress;
            } else if (auto* menu = qobject_cast<QMenuBar*>(child)) {
                n.kind = Kind::Menu;
                for (QAction* a : menu->actions()) n.items << a->text();
                inside = false;
            } else if (auto* tabs = qobject_cast<QTabBar*>(child)) {
                n.kind = Kind::Tabs;
                for (int i = 0; i < tabs->count(); ++i) n.items << tabs->tabText(i);
                inside = false;
            } else if (qobject_cast<QStatusBar*>(child)) {
                n.kind = Kind::Status;
            } else if (auto* f = qobject_cast<QFrame*>(child)) {
                n.kind = Kind::Frame;
                n.frame = f->frameStyle();
            }
            // The node is appended before recursing, so `nodes_.size() - 1` is its index and its
            // children receive it as their parent.
            nodes_ << n;
            if (inside)
                take(child, int(nodes_.size()) - 1);
        }
    }

    QSize size_;
    QList<Node> nodes_;
};

}  // namespace tavolin::bench
