// Between the handheld's text and Qt's.
#pragma once

#include <QString>

#include "platform/text.h"

inline QString to_qt(TextView text) {
    return QStringView(text.data(), static_cast<qsizetype>(text.size())).toString();
}
