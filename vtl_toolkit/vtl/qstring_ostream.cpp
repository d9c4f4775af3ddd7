/*
 * Converts to UTF-8 and writes the bytes with their explicit length.
 */
#include "vtl/qstring_ostream.h"

#include <string_view>

std::ostream& operator<<(std::ostream& os, const QString& s)
{
    const QByteArray bytes = s.toUtf8();
    return os << std::string_view(bytes.constData(), std::size_t(bytes.size()));
}
