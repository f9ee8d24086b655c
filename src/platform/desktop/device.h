// The handheld as one window on the desktop. It shows either the program's main window with the
// bars around it, or the frame buffer, and turns the mouse and the keyboard into messages.
#pragma once

#include <QImage>
#include <QPointer>
#include <QWidget>
#include <map>
#include <optional>

#include "platform/desktop/keyboard.h"
#include "platform/desktop/turn_file.h"
#include "platform/messages.h"

// What the program's handles point to.
struct Window {
    QPointer<QWidget> widget;  // none: the window is another process's
    WindowProcedure procedure;
    Rect client;  // within the widget
};

class Device : public QWidget {
public:
    Device(const QString& caption, WindowProcedure procedure);

    Window main_window;
    Window menu_bar{};
    QWidget* title_bar;
    QImage frame_buffer{DEVICE_WIDTH, DEVICE_HEIGHT, QImage::Format_RGB16};

    void show_frame_buffer(bool shown);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // Menus and dialogs are always upright, so the turn counts only for the frame buffer.
    Turn turn() const { return frame_buffer_shown_ ? turn_ : UPRIGHT; }
    QTransform turning() const;
    void turn_further();
    void fit_to_turn();

    void press_key(const QKeyEvent& event);
    void release_key(const QKeyEvent& event);
    void release_everything();
    Point stylus_point(const QMouseEvent& event) const;
    void lift_stylus(Point point);

    bool frame_buffer_shown_ = false;
    Turn turn_ = turn_file_read();
    std::map<uint32_t, uint32_t> held_keys_;  // by scan code: a key's symbol can change while held
    std::optional<Point> stylus_;
};

// Null until the main window has been created.
inline Device* device = nullptr;
