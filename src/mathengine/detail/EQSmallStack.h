#pragma once

#include <array>
#include <cstddef>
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
    void push(T value)
    {
        if (m_size < N)
            m_inline[m_size] = std::move(value);
        else
            m_more.push_back(std::move(value));
        ++m_size;
    }
    [[nodiscard]] T &top() { return (*this)[m_size - 1]; }
    /// Removes the top element and returns it.
    T pop()
    {
        --m_size;
        if (m_size < N)
            return std::move(m_inline[m_size]);
        T value = std::move(m_more.back());
        m_more.pop_back();
        return value;
    }
    [[nodiscard]] bool empty() const { return m_size == 0; }
    [[nodiscard]] std::size_t size() const { return m_size; }
    [[nodiscard]] T &operator[](std::size_t i) { return i < N ? m_inline[i] : m_more[i - N]; }

private:
    std::array<T, N> m_inline {};
    std::vector<T> m_more;
    std::size_t m_size = 0;
};

} // namespace eq::detail
