/*
 * Converts between UTF-8 and the handheld's UTF-16 by way of QString.
 */
#include "platform/desktop/qt_text.h"

Text to_wide(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toStdU16String();
}

std::string to_narrow(TextView text) {
    return to_qt(text).toStdString();
}
