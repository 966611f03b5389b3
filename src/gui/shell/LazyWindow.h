#pragma once
// A window made on first use. The main window starts without its dialogs: each is
// built the first time something reaches for it, which keeps the start quick and small.

#include <functional>
#include <utility>

template <typename T>
class LazyWindow
{
public:
    void setFactory(std::function<T *()> make) { m_make = std::move(make); }

    T *get()
    {
        if (!m_window)
            m_window = m_make();
        return m_window;
    }
    T *operator->() { return get(); }
    operator T *() { return get(); }

    // The window when it has been made; nothing is made here.
    T *ifCreated() const { return m_window; }

private:
    std::function<T *()> m_make;
    T *m_window = nullptr;
};
