/*
 * Scales everything drawn for the handheld by one whole factor and gives it its colours, lettering
 * and widget style. The factor comes from magnification(), which measures the screen once and
 * keeps the answer, so rectangles, fonts, indicators and style sheet lengths all agree.
 * install_look() sets the style and palette for the whole application, while apply_device_look()
 * adds the style sheet to one widget and its children. The screen can be measured only once the
 * QApplication exists.
 */
#include "platform/desktop/look.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPainter>
#include <QProxyStyle>
#include <QRegularExpression>
#include <QScreen>
#include <QStyleOption>
#include <algorithm>

#include "platform/desktop/qt_text.h"

namespace {

// Desktop pixels held back from the height alone, before the factor is worked out.
constexpr int ROOM_FOR_WINDOW_FRAME = 48;

// QColor ignores the alpha of a QRgb, so these colours are opaque although their top byte is zero.
constexpr QRgb ACCENT = 0xD9601C;
constexpr QRgb INK = 0x241B35;
constexpr QRgb FAINT = 0xB4AEBE;

// Lengths in "dp" are the device's pixels.
constexpr char DEVICE_STYLE_SHEET[] = R"(
    #title_bar { background: #241B35; }
    #title_bar QLabel { color: white; }
    #title_bar QPushButton { background: #D9601C; color: white; border: none; border-radius: 8dp; }
    #title_bar QPushButton:hover { background: #F07F35; }
    #heading { color: #C04F10; }
    QMenuBar, #empty_bar { background: #F1EDF5; border-top: 1dp solid #D8D2E0; }
    QMenuBar { padding: 2dp 3dp; }
    QMenuBar::item { padding: 4dp 9dp; border-radius: 4dp; background: transparent; }
    QMenuBar::item:selected { background: #DED7E8; }
    QMenuBar::item:pressed, QMenu::item:selected:enabled { background: #D9601C; color: white; }
    QMenu { background: white; border: 1dp solid #B4AEBE; padding: 2dp; }
    QMenu::item { padding: 3dp 16dp 3dp 8dp; border-radius: 3dp; }
    QMenu::item:disabled { color: #B4AEBE; }
    QMenu::right-arrow { width: 10dp; height: 10dp; right: 3dp; }
    QMenu::separator { height: 1dp; background: #E4DFEA; margin: 2dp 4dp; }
    QPushButton { background: #F1EDF5; border: 1dp solid #C9C2D4; border-radius: 4dp; outline: 0; }
    QPushButton:hover { background: #E4DDEE; }
    QPushButton:focus, QPushButton:pressed { background: #FCE3D0; border-color: #D9601C; }
    QPushButton:disabled, QLineEdit:disabled { background: #F8F6FA; border-color: #E4DFEA; }
    QLineEdit { border: 1dp solid #C9C2D4; border-radius: 3dp; padding: 0 2dp; }
    QLineEdit:focus { border-color: #D9601C; }
    QTextEdit { border: none; }
    QSlider { padding: 0 7dp; }
    QSlider::groove { height: 4dp; border-radius: 2dp; background: #DED7E8; }
    QSlider::sub-page { border-radius: 2dp; background: #F0A070; }
    QSlider::handle { width: 14dp; margin: -5dp 0; border-radius: 7dp; background: #D9601C; }
    QScrollBar { width: 6dp; background: white; }
    QScrollBar::handle { min-height: 20dp; border-radius: 3dp; background: #C9C2D4; }
    QScrollBar::add-line, QScrollBar::sub-line { height: 0; }
    QScrollBar::add-page, QScrollBar::sub-page { background: none; }
)";

// In device pixels. The tick's points in draw_indicator are fixed numbers within this square, so
// they do not follow a change of size.
constexpr int INDICATOR_SIZE = 11;
constexpr int INDICATOR_GAP = 4;

// Draws in device pixels and lets the painter's scale enlarge them, so the numbers below hold at
// every magnification.
void draw_indicator(QPainter& painter, const QStyleOption& option, bool round) {
    const bool checked = option.state.testFlag(QStyle::State_On);
    const bool enabled = option.state.testFlag(QStyle::State_Enabled);
    // An unchecked box has the faint outline even when enabled; only one that is both checked and
    // enabled gets the accent.
    const QColor colour = checked && enabled ? ACCENT : FAINT;
    // The half-pixel inset puts the middle of a one-pixel pen at 0.5 and 10.5, so that the line
    // covers 0 to 11 exactly and is not cut off at the edge.
    const QRectF outline(0.5, 0.5, INDICATOR_SIZE - 1, INDICATOR_SIZE - 1);
    // Half the width of 10 gives a radius of 5, which makes the rounded rectangle a circle.
    const qreal radius = round ? outline.width() / 2 : 2;

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(option.rect.topLeft());
    painter.scale(magnification(), magnification());
    painter.setPen(colour);
    painter.setBrush(checked ? colour : Qt::white);
    painter.drawRoundedRect(outline, radius, radius);
    // With round caps a single point becomes a disc as wide as the pen, which is the radio
    // button's dot of 4; the tick is a line of 1.5.
    painter.setPen(QPen(Qt::white, round ? 4 : 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    if (checked && round) painter.drawPoint(outline.center());
    if (checked && !round) painter.drawPolyline(QPolygonF({{2.8, 5.7}, {4.7, 7.6}, {8.2, 3.5}}));
    painter.restore();
}

// The rectangle is already in desktop pixels, so nothing is scaled here. One 30 high gives a reach
// of 10, and so an arrow 20 high and 10 wide, centred.
void draw_submenu_arrow(QPainter& painter, const QStyleOption& option) {
    const QPointF centre = QRectF(option.rect).center();
    const qreal reach = option.rect.height() / 3.0;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(option.palette.windowText());
    painter.drawPolygon(
        QPolygonF({centre + QPointF(-reach / 2, -reach), centre + QPointF(reach / 2, 0),
                   centre + QPointF(-reach / 2, reach)}));
    painter.restore();
}

// Check boxes, radio buttons and the menus' arrows at the device's size, which a style sheet could
// draw only from picture files.
class DeviceStyle : public QProxyStyle {
public:
    DeviceStyle() : QProxyStyle("Fusion") {}

    // The space that the layout reserves must equal what draw_indicator fills, so both multiply
    // INDICATOR_SIZE by the same factor.
    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override {
        switch (metric) {
        case PM_IndicatorWidth:
        case PM_IndicatorHeight:
        case PM_ExclusiveIndicatorWidth:
        case PM_ExclusiveIndicatorHeight: return INDICATOR_SIZE * magnification();
        case PM_CheckBoxLabelSpacing:
        case PM_RadioButtonLabelSpacing: return INDICATOR_GAP * magnification();
        default: return QProxyStyle::pixelMetric(metric, option, widget);
        }
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        if (element == PE_IndicatorCheckBox || element == PE_IndicatorRadioButton) {
            draw_indicator(*painter, *option, element == PE_IndicatorRadioButton);
        } else if (element == PE_IndicatorArrowRight) {
            draw_submenu_arrow(*painter, *option);
        } else {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
        }
    }
};

// Replaces one length at a time and searches again from the start, because each replacement shifts
// the text after it. The loop ends since "px" no longer matches. At a factor of 2, "8dp" becomes
// "16px", and "-5dp" becomes "-10px" as the sign lies outside the match.
QString magnified_style_sheet() {
    const QRegularExpression length(R"((\d+)dp)");
    QString sheet = DEVICE_STYLE_SHEET;
    for (auto match = length.match(sheet); match.hasMatch(); match = length.match(sheet)) {
        sheet.replace(match.capturedStart(), match.capturedLength(),
                      QString("%1px").arg(match.captured(1).toInt() * magnification()));
    }
    return sheet;
}

}  // namespace

int magnification() {
    static const int factor = [] {
        const QSize desktop = QGuiApplication::primaryScreen()->availableSize();
        // The long side must fit both ways, since the device can be turned.
        const int room = std::min(desktop.width(), desktop.height() - ROOM_FOR_WINDOW_FRAME);
        // Whole division rounds down: room for two and a half device heights gives 2. A screen too
        // small for even one still gets 1, as 0 would make everything vanish.
        return std::max(1, room / DEVICE_HEIGHT);
    }();
    return factor;
}

// Built from a corner and a size, since QRect counts its right and bottom edges as the last pixel
// inside, and scaling those would come out short.
QRect magnified(Rect area) {
    return {QPoint(area.left, area.top) * magnification(),
            QSize(area.width(), area.height()) * magnification()};
}

QFont desktop_font(const Font& font) {
    // Few desktops have the handheld's typefaces, and the one that replaces them is a tenth wider.
    const bool installed = QFontDatabase::hasFamily(to_qt(font.face));
    QFont result(installed ? to_qt(font.face) : "DejaVu Sans");
    // In pixels, so that the desktop's DPI has no say. A height of 11 at a factor of 2 gives 22,
    // or 20 (from 19.8) in the replacement.
    result.setPixelSize(qRound(font.height * magnification() * (installed ? 1.0 : 0.9)));
    result.setBold(font.bold);
    result.setUnderline(font.underlined);
    return result;
}

// Tries one pixel less at a time, down to half the size rounded up: from 22 it stops at 11. Text
// that does not fit even then is returned at that smallest size, so the caller may still see it
// cut off. A font sized in points has a pixel size of -1 and comes back unchanged.
QFont fitted_font(QFont font, const QString& text, QSize room, int flags) {
    const int smallest = (font.pixelSize() + 1) / 2;
    for (; font.pixelSize() > smallest; font.setPixelSize(font.pixelSize() - 1)) {
        const QSize needed = QFontMetrics(font).boundingRect({{}, room}, flags, text).size();
        if (needed.width() <= room.width() && needed.height() <= room.height()) break;
    }
    return font;
}

void install_look() {
    static auto* const style = new DeviceStyle;  // Qt takes it over
    QApplication::setStyle(style);
    QPalette palette(QColor(0xF1EDF5), QColor(0xF8F6FA));
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        // This sets the role for all colour groups, the disabled one included, so the faint colour
        // has to come after it.
        palette.setColor(role, INK);
        palette.setColor(QPalette::Disabled, role, FAINT);
    }
    palette.setColor(QPalette::Highlight, ACCENT);
    palette.setColor(QPalette::HighlightedText, Qt::white);
    QApplication::setPalette(palette);
}

// Rules such as #title_bar go by object name, so a widget must bear that name for them to reach
// it.
void apply_device_look(QWidget& widget) {
    widget.setStyleSheet(magnified_style_sheet());
}
