#pragma once

#include <QString>

#include <ostream>

// Writes the string's UTF-8 bytes, NUL bytes included.
std::ostream& operator<<(std::ostream& os, const QString& s);
