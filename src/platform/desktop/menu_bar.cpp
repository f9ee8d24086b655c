/*
 * Builds the menu bar from the program's table of items, nesting a menu for each submenu, and
 * places it at the foot of the device's screen. A chosen item comes back to the program as a
 * WM_COMMAND in the message queue.
 */
#include <QMenu>
#include <QMenuBar>

#include "platform/desktop/device.h"
#include "platform/desktop/look.h"
#include "platform/desktop/qt_text.h"
#include "platform/window.h"

namespace {

constexpr Font MENU_FONT = {CONTROL_FONT.face, 12};

// The bar is at the foot of the screen, so its menus open upwards.
class Menu : public QMenu {
public:
    using QMenu::QMenu;

protected:
    void showEvent(QShowEvent* event) override {
        // With the bar's top at 600, a menu 200 high may start no lower than 400. One 700 high
        // would start at -100, and is held at 0 to keep its first items on the screen.
        const int lowest = device->menu_bar.widget->mapToGlobal(QPoint()).y() - height();
        if (y() > lowest) move(x(), std::max(0, lowest));
        QMenu::showEvent(event);
    }
};

void add_items(QWidget* parent, std::span<const MenuItem> items, Window* owner) {
    parent->setFont(desktop_font(MENU_FONT));
    for (const MenuItem& item : items) {
        QAction* action = nullptr;
        if (item.submenu) {
            auto* menu = new Menu(to_qt(item.text), parent);
            add_items(menu, {item.submenu, item.submenu_size}, owner);
            menu->setEnabled(!item.grayed);
            action = menu->menuAction();
        } else {
            action = new QAction(to_qt(item.text), parent);
            // An item with no text is a separator.
            action->setSeparator(item.text.empty());
            action->setEnabled(!item.grayed);
            QObject::connect(action, &QAction::triggered, [owner, command = item.command] {
                // Posted, not sent, so the command runs when the program next takes a message and
                // not inside Qt's menu handling. The owner must outlive the bar, as only its
                // pointer is kept.
                PostMessageW({owner, WM_COMMAND, command});
            });
        }
        parent->addAction(action);
    }
}

}  // namespace

Window* SHCreateMenuBar(Window* owner, std::span<const MenuItem> menus) {
    auto* bar = new QMenuBar(owner->widget);
    // Otherwise a desktop with a global menu could take the bar out of the window.
    bar->setNativeMenuBar(false);
    bar->setAttribute(Qt::WA_NoMousePropagation);
    apply_device_look(*bar);
    add_items(bar, menus, owner);

    const QRect place = magnified({0, BETWEEN_BARS.bottom, DEVICE_WIDTH, DEVICE_HEIGHT});
    bar->setFixedSize(place.size());
    bar->move(place.topLeft());
    device->menu_bar.widget = bar;
    return &device->menu_bar;
}
