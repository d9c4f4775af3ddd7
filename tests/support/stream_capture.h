#pragma once

#include <QString>

#include <ostream>
#include <sstream>

// Collects what is written to a standard stream while it lives, for the engine's diagnostic lines.
class stream_capture
{
public:
    explicit stream_capture(std::ostream& captured) : stream(captured), old(captured.rdbuf(buffer.rdbuf())) {}
    ~stream_capture() { stream.rdbuf(old); }
    stream_capture(const stream_capture&) = delete;
    stream_capture& operator=(const stream_capture&) = delete;

    QString text() const { return QString::fromStdString(buffer.str()); }

private:
    std::ostream& stream;
    std::stringstream buffer;
    std::streambuf* old;
};
