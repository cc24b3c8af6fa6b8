#pragma once

#include <cstddef>
#include <new>
#include <utility>
#include <vector>

namespace eq::detail
{

/// A stack that keeps its first N elements in place and only the rest on the heap. The walks along operator
/// chains keep one per call: a short chain, the usual case, allocates nothing, and a chain of any length
/// costs heap memory instead of stack frames.
template<class T, std::size_t N>
class EQSmallStack
{
public:
    EQSmallStack() = default;
    EQSmallStack(const EQSmallStack &) = delete;
    EQSmallStack &operator=(const EQSmallStack &) = delete;
    // The inline slots are raw memory: only the elements pushed are constructed and destroyed, so a stack
    // costs nothing until it is used.
    ~EQSmallStack()
    {
        for (std::size_t i = 0; i < m_size && i < N; ++i)
            slot(i)->~T();
    }

    void push(T value)
    {
        if (m_size < N)
            new (slot(m_size)) T(std::move(value));
        else
            m_more.push_back(std::move(value));
        ++m_size;
    }
    [[nodiscard]] T &top() { return (*this)[m_size - 1]; }
    /// Removes the top element and returns it.
    T pop()
    {
        --m_size;
        if (m_size < N) {
            T value = std::move(*slot(m_size));
            slot(m_size)->~T();
            return value;
        }
        T value = std::move(m_more.back());
        m_more.pop_back();
        return value;
    }
    [[nodiscard]] bool empty() const { return m_size == 0; }
    [[nodiscard]] std::size_t size() const { return m_size; }
    [[nodiscard]] T &operator[](std::size_t i) { return i < N ? *slot(i) : m_more[i - N]; }

private:
    T *slot(std::size_t i) { return std::launder(reinterpret_cast<T *>(m_inline + i * sizeof(T))); }

    alignas(T) std::byte m_inline[N * sizeof(T)];
    std::vector<T> m_more;
    std::size_t m_size = 0;
};

} // namespace eq::detail
