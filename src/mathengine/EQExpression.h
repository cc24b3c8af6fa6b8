#pragma once

#include "EQError.h"
#include "EQNumber.h"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

namespace eq
{

enum class EQExpressionType { Number = 0, Function = 1, Variable = 2 };

class EQExpression;
class EQMathEvaluator;
namespace detail
{
class EQFunctionExpression;
}
using EQExpressionPtr = std::shared_ptr<const EQExpression>;

/// A substitution value: a number, an expression (evaluated in turn) or a string (evaluated as an
/// expression string in turn). An empty value counts as missing.
using EQSubstitutionValue = std::variant<std::monostate, EQNumber, EQExpressionPtr, std::string>;
using EQSubstitutions = std::unordered_map<std::string, EQSubstitutionValue>;

/// An immutable expression tree node: a number, a variable, or a function applied to argument expressions.
/// Every operator of the input is a function node here ("1+2*3" is add(1,multiply(2,3))).
///
/// Trees are shared: a node is owned through EQExpressionPtr by its parents and its holders, and unchanged
/// subtrees may belong to an old and a new tree at once. `parentExpression` is a non-owning link to the
/// function node constructed last over this node; it is cleared when that parent is destroyed, so it never
/// dangles.
///
/// Depth: a leaf is at depth 1, and a function node one level deeper than its arguments, except that the first
/// argument of a two-argument node counts at the node's own depth. So an operator chain "1+2+…+n", the
/// left-deep tree add(add(…,n-1),n), is as shallow as "1+2" however long it is, while "-(-(…))" or
/// "f(g(…))" deepen at every level. No tree is deeper than kEQMaxNestingDepth. Every walk over a tree
/// (evaluation, simplification, rewriting, copy, equality, description, archiving, destruction) follows the
/// first arguments of two-argument nodes in a loop and recurses only where the depth grows, so its stack
/// stays bounded.
class EQExpression : public std::enable_shared_from_this<EQExpression>
{
public:
    virtual ~EQExpression();
    EQExpression(const EQExpression &) = delete;
    EQExpression &operator=(const EQExpression &) = delete;

    static EQExpressionPtr numberExpressionWithNumber(const EQNumber &number);
    /// One leading "$" is removed; an empty name gives null.
    static EQExpressionPtr variableExpressionWithVariable(std::string_view variable);
    /// Fails with code 18 "function arguments must be EQExpression objects" for a null argument, and with
    /// code 1 when the node would nest deeper than kEQMaxNestingDepth.
    static EQExpressionPtr functionExpressionWithFunction(
        std::string_view function, std::vector<EQExpressionPtr> arguments, EQError *error = nullptr);
    /// Parses with the shared default operator set.
    static EQExpressionPtr expressionFromString(std::string_view string, EQError *error = nullptr);

    [[nodiscard]] virtual EQExpressionType expressionType() const = 0;
    /// Throws std::logic_error "This is not a numeric expression" on other kinds.
    [[nodiscard]] virtual const EQNumber &number() const;
    /// Throws std::invalid_argument "This is not a variable expression" on other kinds.
    [[nodiscard]] virtual const std::string &variable() const;
    /// The function name in lower case. Throws std::invalid_argument "This is not a function expression".
    [[nodiscard]] virtual const std::string &function() const;
    /// Throws std::invalid_argument "This is not a function expression" on other kinds.
    [[nodiscard]] virtual const std::vector<EQExpressionPtr> &arguments() const;
    [[nodiscard]] const EQExpression *parentExpression() const { return m_parent; }
    /// The depth as described above: 1 for numbers and variables.
    [[nodiscard]] int depth() const { return m_depth; }

    /// "2.5", "$x", "add(1,multiply(2,3))".
    [[nodiscard]] virtual std::string description() const = 0;
    /// Structural equality: numbers numerically, variables by name (case-sensitive), functions by lower-cased
    /// name and pairwise equal arguments.
    [[nodiscard]] virtual bool isEqual(const EQExpression &other) const = 0;
    friend bool operator==(const EQExpression &a, const EQExpression &b) { return a.isEqual(b); }
    [[nodiscard]] virtual std::size_t hash() const = 0;
    /// A deep copy sharing no node with this tree.
    [[nodiscard]] virtual EQExpressionPtr copy() const = 0;

    /// Evaluates with `evaluator` (the default evaluator when null).
    std::optional<EQNumber> evaluateWithSubstitutions(
        const EQSubstitutions &substitutions, EQMathEvaluator *evaluator, EQError *error) const;
    /// Function nodes whose arguments are all numbers (or that have none) become their value; the rest is
    /// rebuilt over simplified arguments. Uses the default evaluator when `evaluator` is null.
    EQExpressionPtr simplifiedExpressionWithEvaluator(EQMathEvaluator *evaluator, EQError *error) const;
    /// Simplifies with the default evaluator; logs "error: …" and returns null on failure.
    [[nodiscard]] EQExpressionPtr simplifiedExpression() const;

    /// Archiving: a number is stored under "number", a variable under "variable", a function under
    /// "function" and "arguments". The text form is one JSON object per node:
    /// {"number":"2.5"}, {"variable":"x"}, {"function":"add","arguments":[…]}. Decoding rebuilds the nodes
    /// through the constructors above, with their checks; malformed text gives null.
    [[nodiscard]] std::string archivedText() const;
    static EQExpressionPtr expressionFromArchivedText(std::string_view text, EQError *error = nullptr);

protected:
    explicit EQExpression(int depth) : m_depth(depth) { }

private:
    friend class detail::EQFunctionExpression;
    mutable const EQExpression *m_parent = nullptr;
    int m_depth;
};

/// Hash and equality for containers keyed by trees.
struct EQExpressionHash {
    std::size_t operator()(const EQExpressionPtr &e) const { return e ? e->hash() : 0; }
};
struct EQExpressionEqual {
    bool operator()(const EQExpressionPtr &a, const EQExpressionPtr &b) const
    {
        return a == b || (a && b && a->isEqual(*b));
    }
};

} // namespace eq
