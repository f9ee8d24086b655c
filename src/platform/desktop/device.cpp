/*
 * Plays the handheld's screen and its input. Painting either enlarges and turns the frame buffer
 * or asks the main window to draw itself with WM_PAINT. Key and mouse events travel the other way:
 * they are translated into the device's upright coordinates and codes, then posted to the main
 * window. Presses are remembered in held_keys_ and stylus_ until their release is posted, so that
 * losing the focus or turning the screen can end them and the program is not left with a key stuck
 * down.
 */
#include "platform/desktop/device.h"

#include <QPainter>
#include <QScreen>
#include <QtMath>
#include <algorithm>

#include "platform/desktop/event_loop.h"
#include "platform/desktop/look.h"
#include "platform/desktop/title_bar.h"
#include "platform/desktop/turn_file.h"

Device::Device(const QString& caption, WindowProcedure procedure)
    : main_window{this, procedure, BETWEEN_BARS},
      title_bar(make_title_bar(this, caption, "ok", [this] {
          PostMessageW({&main_window, WM_COMMAND, IDOK});
      })) {
    setWindowTitle(caption);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setFocus();
    setFixedSize(magnified(WHOLE_SCREEN).size());
    // A new QImage has undefined contents, which would show if the program opened the display
    // before drawing.
    frame_buffer.fill(Qt::black);
}

// The flag also decides what turn() returns, so the window may have to change its shape.
void Device::show_frame_buffer(bool shown) {
    frame_buffer_shown_ = shown;
    fit_to_turn();
}

bool Device::event(QEvent* event) {
    switch (event->type()) {
    // Taken here rather than in the usual handlers, which never see Tab.
    case QEvent::KeyPress: press_key(*static_cast<QKeyEvent*>(event)); return true;
    case QEvent::KeyRelease: release_key(*static_cast<QKeyEvent*>(event)); return true;
    case QEvent::Close:
        // The window stays open: closing is only requested, and the program answers WM_CLOSE in
        // its own time.
        event->ignore();
        request_close();
        return true;
    case QEvent::FocusOut: release_everything(); break;
    case QEvent::WindowDeactivate:
        release_everything();
        if (!dialog_is_up()) PostMessageW({&main_window, WM_KILLFOCUS});
        break;
    default: break;
    }
    return QWidget::event(event);
}

void Device::paintEvent(QPaintEvent* /*event*/) {
    if (frame_buffer_shown_) {
        // Converted and turned while it is small, which leaves Qt its quickest way of enlarging.
        const QImage picture = frame_buffer.convertToFormat(QImage::Format_RGB32);
        QPainter(this).drawImage(rect(), picture.transformed(turning()));
    } else {
        // This painter is a temporary that ends with the statement. It has to, because the main
        // window opens its own painter during WM_PAINT and a widget takes one at a time.
        QPainter(this).fillRect(rect(), Qt::white);
        SendMessageW({&main_window, WM_PAINT});
    }
}

// Rotates by quarter turns clockwise, and trueMatrix adds the shift that brings the turned picture
// back to the origin. Without it a quarter turn would send points to negative x.
QTransform Device::turning() const {
    return QImage::trueMatrix(QTransform().rotate(90 * static_cast<int>(turn())), DEVICE_WIDTH,
                              DEVICE_HEIGHT);
}

void Device::turn_further() {
    // Done before the turn changes, so that no press begun under one turn ends under another.
    release_everything();
    switch (turn_) {
    case UPRIGHT: turn_ = TURNED_CLOCKWISE; break;
    case TURNED_CLOCKWISE: turn_ = TURNED_ANTICLOCKWISE; break;
    case TURNED_ANTICLOCKWISE: turn_ = UPRIGHT; break;
    }
    turn_file_write(turn_);
    fit_to_turn();
}

void Device::fit_to_turn() {
    update();
    const QSize wanted = turning().mapRect(magnified(WHOLE_SCREEN)).size();
    if (wanted == size()) return;

    const QRect desktop = screen()->availableGeometry();
    // Both corners are taken before the resize changes them. If the frame would end at x 2099 on a
    // desktop whose last column is 1919, the overhang is 180 and the window moves left by that
    // much.
    const QPoint corner = frameGeometry().topLeft();
    const QPoint end = frameGeometry().bottomRight() +
                       QPoint(wanted.width() - width(), wanted.height() - height());
    const QPoint overhang(std::max(0, end.x() - desktop.right()),
                          std::max(0, end.y() - desktop.bottom()));
    setFixedSize(wanted);
    if (!overhang.isNull()) move(corner - overhang);
}

void Device::press_key(const QKeyEvent& event) {
    if (event.isAutoRepeat() || dialog_is_up()) return;
    if (event.key() == TURN_KEY && frame_buffer_shown_) turn_further();
    const uint32_t code = virtual_key(event, turn());
    if (code == 0) return;
    // The code is stored as sent, so the release repeats it even if the symbol or the turn has
    // changed meanwhile.
    held_keys_[event.nativeScanCode()] = code;
    PostMessageW({.window = &main_window,
                  .kind = WM_KEYDOWN,
                  .code = code,
                  .control_held = event.modifiers().testFlag(Qt::ControlModifier)});
}

// Unlike a press, a release is let through while a dialog is up, so a key held since before it
// still comes up.
void Device::release_key(const QKeyEvent& event) {
    if (event.isAutoRepeat()) return;
    const auto held = held_keys_.extract(event.nativeScanCode());
    if (held) PostMessageW({&main_window, WM_KEYUP, held.mapped()});
}

void Device::release_everything() {
    for (const auto& [scan_code, code] : held_keys_) PostMessageW({&main_window, WM_KEYUP, code});
    held_keys_.clear();
    if (stylus_) lift_stylus(*stylus_);
}

Point Device::stylus_point(const QMouseEvent& event) const {
    // The centre of the pixel is mapped because a turn can reverse an axis. At magnification 2,
    // pixel 0 becomes 0.25, which reversed lies just inside the far edge; mapping 0 itself would
    // give a point one past it.
    const QPointF pixel_centre = QPointF(event.pos()) + QPointF(0.5, 0.5);
    const QPointF on_screen = turning().inverted().map(pixel_centre / magnification());
    return {qFloor(on_screen.x()) - main_window.client.left,
            qFloor(on_screen.y()) - main_window.client.top};
}

// Takes the point by value: release_everything passes *stylus_, which the first statement empties.
void Device::lift_stylus(Point point) {
    stylus_.reset();
    PostMessageW({.window = &main_window, .kind = WM_LBUTTONUP, .point = point});
}

void Device::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || dialog_is_up()) return;
    stylus_ = stylus_point(*event);
    PostMessageW({.window = &main_window, .kind = WM_LBUTTONDOWN, .point = *stylus_});
}

void Device::mouseReleaseEvent(QMouseEvent* event) {
    // Without a recorded press there is nothing to lift, so a stylus already lifted by
    // release_everything gets no second WM_LBUTTONUP.
    if (event->button() == Qt::LeftButton && stylus_) lift_stylus(stylus_point(*event));
}
