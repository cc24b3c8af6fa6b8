#pragma once

#include "EQExpression.h"

namespace eq::detail
{

/// A number node. Literals from the parser hold decimals; results hold doubles, or decimals in high precision.
class EQNumberExpression final : public EQExpression
{
public:
    explicit EQNumberExpression(const EQNumber &number) : EQExpression(1), m_number(number) { }
    EQExpressionType expressionType() const override { return EQExpressionType::Number; }
    const EQNumber &number() const override { return m_number; }
    std::string description() const override { return m_number.description(); }
    bool isEqual(const EQExpression &other) const override;
    std::size_t hash() const override { return m_number.hash(); }
    EQExpressionPtr copy() const override;
    /// Gives a node that no one else holds and no parent links to a new value (simplification reuses the
    /// node of a folded operand for the folded result).
    void setNumber(const EQNumber &number) { m_number = number; }

private:
    EQNumber m_number;
};

/// A variable node; the name is never empty.
class EQVariableExpression final : public EQExpression
{
public:
    explicit EQVariableExpression(std::string name) : EQExpression(1), m_variable(std::move(name)) { }
    EQExpressionType expressionType() const override { return EQExpressionType::Variable; }
    const std::string &variable() const override { return m_variable; }
    std::string description() const override { return "$" + m_variable; }
    bool isEqual(const EQExpression &other) const override;
    std::size_t hash() const override;
    EQExpressionPtr copy() const override;

private:
    std::string m_variable;
};

/// A function node: the name as given, its lower-case form, and the owned arguments.
class EQFunctionExpression final : public EQExpression
{
public:
    EQFunctionExpression(
        std::string_view name, std::string lowercaseName, std::vector<EQExpressionPtr> arguments, int depth);
    /// With the standard function index of `lowercaseName` already known.
    EQFunctionExpression(std::string_view name,
        std::string lowercaseName,
        int standardIndex,
        std::vector<EQExpressionPtr> arguments,
        int depth);
    ~EQFunctionExpression() override;
    EQExpressionType expressionType() const override { return EQExpressionType::Function; }
    const std::string &function() const override { return m_function; }
    const std::string &name() const { return m_name; }
    /// The index of the standard function of this name (EQFunctionEvaluator::standardFunctions), or -1.
    int standardFunctionIndex() const { return m_standardIndex; }
    const std::vector<EQExpressionPtr> &arguments() const override { return m_arguments; }
    std::string description() const override;
    bool isEqual(const EQExpression &other) const override;
    std::size_t hash() const override;
    EQExpressionPtr copy() const override;

private:
    std::string m_name;
    std::string m_function;
    std::vector<EQExpressionPtr> m_arguments;
    int m_standardIndex;
};

/// The function node of a link of an operator chain, or null. A link is a function node with exactly two
/// arguments; its first argument does not count as a level of nesting (EQExpression::depth), so "1+2+…+n",
/// the left-deep tree add(add(…,n-1),n), is as shallow as "1+2". Every walk over a tree therefore follows first
/// arguments of links in a loop and recurses only elsewhere, where nesting is bounded.
/// A function node over `arguments` named `lowercaseName` (already in lower case) whose standard function index
/// is `standardIndex`: what EQExpression::functionExpressionWithFunction builds, with the same checks, for
/// callers that know the lower-case name and the index.
EQExpressionPtr makeFunctionExpression(
    std::string_view lowercaseName, int standardIndex, std::vector<EQExpressionPtr> arguments, EQError *error);

inline const EQFunctionExpression *asChainLink(const EQExpression &e)
{
    if (e.expressionType() != EQExpressionType::Function || e.arguments().size() != 2)
        return nullptr;
    return static_cast<const EQFunctionExpression *>(&e);
}

} // namespace eq::detail
