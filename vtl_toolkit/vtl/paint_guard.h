#pragma once

#include <QtGlobal>

#include <exception>
#include <string>

namespace vtl {

// Runs one drawing step of a paint event. Nothing may leave a paint event, and the toolkit's assertion throws a
// plain string: whatever the step throws is reported as a warning and the rest of the step is skipped.
template <class Step> void guarded_paint(const char* widget, Step&& step) noexcept
{
    try {
        step();
    } catch (const std::string& message) {
        qWarning("%s: drawing skipped: %s", widget, message.c_str());
    } catch (const std::exception& error) {
        qWarning("%s: drawing skipped: %s", widget, error.what());
    } catch (...) {
        qWarning("%s: drawing skipped after an unknown exception", widget);
    }
}

} // namespace vtl
