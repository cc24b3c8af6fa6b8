#pragma once

#include "EQError.h"
#include "EQExpression.h"
#include "EQMathStringToken.h"

#include <cstddef>
#include <memory>
#include <memory_resource>
#include <string>
#include <vector>

namespace eq
{
class EQParser;
}

namespace eq::detail
{

enum class EQTermType { Number = 1, Variable = 2, Operator = 3, Function = 4, Group = 5 };

/// A parser term: a token grouped with what belongs to it. Each term resolves at most once. `height` is the
/// depth of the term's subtree, counted as for expression trees (the first of exactly two arguments of a
/// function term adds no level) and with a level per group; it is kept to refuse nesting beyond
/// kEQMaxNestingDepth.
class EQParserTerm
{
public:
    EQParserTerm(EQTermType type, const EQMathStringToken *token) : m_type(type), m_token(token) { }
    virtual ~EQParserTerm() = default;
    EQParserTerm(const EQParserTerm &) = delete;
    EQParserTerm &operator=(const EQParserTerm &) = delete;

    [[nodiscard]] EQTermType type() const { return m_type; }
    [[nodiscard]] const EQMathStringToken *token() const { return m_token; }
    [[nodiscard]] bool isResolved() const { return m_resolved; }
    [[nodiscard]] int height() const { return m_height; }

    /// Number "2.5", variable "$x", operator "+", group "(…)", function "f(a,b)".
    [[nodiscard]] virtual std::string description() const;
    /// Resolves this term and every term below it; `level` is the nesting level of this term below the root.
    bool resolveWithParser(const EQParser &parser, int level, EQError *error);
    void markResolved() { m_resolved = true; }
    /// Throws std::logic_error "Subclasses must override the -expressionWithError: method" on the base.
    virtual EQExpressionPtr expressionWithError(EQError *error) const;

protected:
    EQTermType m_type;
    const EQMathStringToken *m_token;
    bool m_resolved = false;
    int m_height = 1;
};

class EQNumberTerm final : public EQParserTerm
{
public:
    explicit EQNumberTerm(const EQMathStringToken *token) : EQParserTerm(EQTermType::Number, token) { }
    EQExpressionPtr expressionWithError(EQError *error) const override;
};

class EQVariableTerm final : public EQParserTerm
{
public:
    explicit EQVariableTerm(const EQMathStringToken *token) : EQParserTerm(EQTermType::Variable, token) { }
    std::string description() const override { return "$" + m_token->token(); }
    EQExpressionPtr expressionWithError(EQError *error) const override;
};

class EQOperatorTerm final : public EQParserTerm
{
public:
    explicit EQOperatorTerm(const EQMathStringToken *token) : EQParserTerm(EQTermType::Operator, token) { }
    [[nodiscard]] std::string operatorType() const { return m_token->operatorType(); }
    [[nodiscard]] long operatorPrecedence() const { return m_token->operatorPrecedence(); }
    [[nodiscard]] EQOperatorArity operatorArity() const { return m_token->operatorArity(); }
    [[nodiscard]] const std::string &operatorFunction() const { return m_token->operatorFunction(); }
    /// An operator resolved on its own has lost its operands: reports why and returns false.
    bool reportMissingOperands(const EQParser &parser, EQError *error) const;
};

/// Terms live in the arena of one parse (EQTermArena) and are referred to by plain pointers.
using EQParserTermPtr = EQParserTerm *;

/// The memory of one parse: every term is placed here, in blocks, and destroyed with the arena in one flat
/// loop, so a parse costs few allocations and destroying a deep term tree never recurses.
class EQTermArena
{
public:
    EQTermArena() = default;
    ~EQTermArena()
    {
        for (auto it = m_terms.rbegin(); it != m_terms.rend(); ++it)
            (*it)->~EQParserTerm();
    }
    EQTermArena(const EQTermArena &) = delete;
    EQTermArena &operator=(const EQTermArena &) = delete;

    /// The memory for the terms' subterm lists, given back with the arena.
    [[nodiscard]] std::pmr::memory_resource *resource() { return &m_resource; }

    template<class T, class... Arguments>
    T *make(Arguments &&...arguments)
    {
        void *memory = m_resource.allocate(sizeof(T), alignof(T));
        T *term = new (memory) T(std::forward<Arguments>(arguments)...);
        m_terms.push_back(term);
        return term;
    }

private:
    alignas(std::max_align_t) std::byte m_buffer[4096];
    std::pmr::monotonic_buffer_resource m_resource {m_buffer, sizeof m_buffer};
    std::pmr::vector<EQParserTerm *> m_terms {&m_resource};
};

class EQGroupTerm : public EQParserTerm
{
public:
    /// A group whose subterm list lives in `resource` (the arena's, or the heap by default).
    explicit EQGroupTerm(std::pmr::memory_resource *resource = std::pmr::get_default_resource())
        : EQParserTerm(EQTermType::Group, nullptr), m_subterms(resource)
    {
    }
    void addSubterm(EQParserTermPtr term);
    [[nodiscard]] std::pmr::vector<EQParserTermPtr> &subterms() { return m_subterms; }
    [[nodiscard]] const std::pmr::vector<EQParserTermPtr> &subterms() const { return m_subterms; }
    std::string description() const override;
    EQExpressionPtr expressionWithError(EQError *error) const override;
    /// Reduces the subterm list by operator precedence until one term (or an error) remains.
    bool reduce(const EQParser &parser, EQError *error);

protected:
    EQGroupTerm(std::pmr::memory_resource *resource, EQTermType type, const EQMathStringToken *token)
        : EQParserTerm(type, token), m_subterms(resource)
    {
    }

    std::pmr::vector<EQParserTermPtr> m_subterms;
};

/// A function call or an operator reduction: a name and one subterm per argument.
class EQFunctionTerm final : public EQGroupTerm
{
public:
    /// `standardIndex` as EQMathOperator::standardFunctionIndex when `function` is an operator's, else
    /// EQMathOperator::kFunctionNotLowercase (the name is then looked up).
    EQFunctionTerm(std::pmr::memory_resource *resource,
        const EQMathStringToken *token,
        std::string function,
        int standardIndex = EQMathOperator::kFunctionNotLowercase)
        : EQGroupTerm(resource, EQTermType::Function, token)
        , m_function(std::move(function))
        , m_standardIndex(standardIndex)
    {
    }
    [[nodiscard]] const std::string &function() const { return m_function; }
    [[nodiscard]] int standardIndex() const { return m_standardIndex; }
    /// Sets the height once the arguments are in place.
    void computeHeight();

private:
    std::string m_function;
    int m_standardIndex;
};

} // namespace eq::detail
