#include "number_validator.h"

#include <QLocale>

number_validator::number_validator(QObject* parent) : QValidator(parent)
{
    inner.setBottom(0);
    inner.setLocale(QLocale::c());
}

QValidator::State number_validator::validate(QString& input, int&) const
{
    if (input.contains(QLatin1Char(',')) || input.contains(QLatin1Char('.')))
        return Invalid;
    if (input.isEmpty())
        return Intermediate;
    // The text is read back with QString::toInt in base 10: only what reads as a number is a number, so a locale's
    // own digits or group marks, or a value beyond int, cannot silently turn into "no limit".
    for (const QChar c : input)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return Invalid;
    bool ok = false;
    input.toInt(&ok, 10);
    return ok ? Acceptable : Invalid;
}

void number_validator::fixup(QString& input) const
{
    input.remove(QLatin1Char('.'));
    input.remove(QLatin1Char(','));
    inner.fixup(input);
}
