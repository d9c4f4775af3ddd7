#pragma once

#include <QString>

#include <utility>
#include <variant>

namespace vtl {

// Why a step failed, in words the user can be shown.
struct failure
{
    QString reason;
};

// A value, or the reason there is none. A step that gives nothing back on success is a `status`.
template <typename T = std::monostate> class [[nodiscard]] result
{
public:
    result(const T& value) : state(value) {}
    result(T&& value) : state(std::move(value)) {}
    result(failure why) : state(std::move(why)) {}

    bool ok() const { return state.index() == 0; }
    explicit operator bool() const { return ok(); }

    const T& value() const& { return std::get<0>(state); }
    T& value() & { return std::get<0>(state); }
    T&& value() && { return std::get<0>(std::move(state)); }
    // Empty on success.
    QString reason() const { return ok() ? QString() : std::get<1>(state).reason; }

private:
    std::variant<T, failure> state;
};

using status = result<>;

inline status success()
{
    return std::monostate();
}

inline failure fail(QString why)
{
    return failure{std::move(why)};
}

} // namespace vtl
