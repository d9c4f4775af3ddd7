#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>

#include <cstdlib>
#include <ctime>

// Sets the machine's zone for one scope; Qt reads local time through the C library, which follows TZ.
class machine_zone
{
public:
    explicit machine_zone(const QByteArray& posix)
    {
        const char* old = std::getenv("TZ");
        had = old != nullptr;
        previous = old;
        setenv("TZ", posix.constData(), 1);
        tzset();
    }
    ~machine_zone()
    {
        if (had)
            setenv("TZ", previous.constData(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    machine_zone(const machine_zone&) = delete;
    machine_zone& operator=(const machine_zone&) = delete;

private:
    bool had = false;
    QByteArray previous;
};

// Two zones on either side of UTC with their summer time rules, written out so that no zone database is needed.
inline const QList<QPair<const char*, QByteArray>>& machine_zones()
{
    static const QList<QPair<const char*, QByteArray>> zones{{"Europe/Berlin", "CET-1CEST,M3.5.0,M10.5.0/3"},
                                                             {"America/New_York", "EST5EDT,M3.2.0,M11.1.0"}};
    return zones;
}
