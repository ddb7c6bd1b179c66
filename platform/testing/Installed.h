#pragma once
// One way to put a double in place of a service for a scope.

namespace platform::testing {

namespace detail {
template <class Setter>
struct ServiceOf;
template <class Service>
struct ServiceOf<Service* (*)(Service*)> {
    using type = Service;
};
} // namespace detail

// Installs a service through its setter for the lifetime of the object and
// puts back the one it replaced, also when a check returns early. Every
// service setter returns the service it replaces, so one shape serves them all:
//
//     platform::testing::Installed<platform::setDialogs> installed(&dialogs);
template <auto Set>
class Installed {
public:
    using Service = typename detail::ServiceOf<decltype(Set)>::type;

    explicit Installed(Service* with)
        : previous_(Set(with))
    {
    }
    ~Installed() { Set(previous_); }
    Installed(const Installed&) = delete;
    Installed& operator=(const Installed&) = delete;

private:
    Service* previous_;
};

} // namespace platform::testing
