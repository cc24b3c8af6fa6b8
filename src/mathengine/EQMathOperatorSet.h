#pragma once

#include "EQMathOperator.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace eq
{

class EQMathOperatorSet;
using EQMathOperatorSetPtr = std::shared_ptr<EQMathOperatorSet>;

/// The operators the tokenizer and parser understand, sorted by ascending precedence, with lookups by token
/// text and by function name. "%" is "mod" (binary) while `interpretsPercentSignAsModulo` is on, and the
/// postfix "percent" while it is off.
///
/// Lookups never fail; configuration misuse throws std::invalid_argument. Not synchronised: configure a set
/// before expressions are evaluated with it.
class EQMathOperatorSet
{
public:
    /// Builds the set from a fresh default operator list, then inserts "mod" for "%" above "multiply".
    EQMathOperatorSet();
    EQMathOperatorSet(const EQMathOperatorSet &) = delete;
    EQMathOperatorSet &operator=(const EQMathOperatorSet &) = delete;

    /// The shared set, created once (thread-safely) on first use. It holds the objects of
    /// EQMathOperator::defaultOperators().
    static const EQMathOperatorSetPtr &defaultOperatorSet();

    /// A new set built as by the constructor and switched to this set's percent reading. Operators inserted
    /// into this set after its creation are not carried over.
    [[nodiscard]] EQMathOperatorSetPtr copy() const;

    /// The operators in their current order.
    [[nodiscard]] std::vector<EQMathOperatorPtr> operators() const { return m_operators; }
    /// By function name, case-sensitive; null if none.
    [[nodiscard]] EQMathOperatorPtr operatorForFunction(const std::string &function) const;
    /// By token text, lower-cased first; in insertion order, possibly empty.
    [[nodiscard]] const std::vector<EQMathOperatorPtr> &operatorsForToken(const std::string &token) const;
    /// The operators of a one-character ASCII token, or null (the tokenizer's hot path).
    [[nodiscard]] const std::vector<EQMathOperatorPtr> *operatorsForAsciiCharacter(char32_t c) const
    {
        return c < 128 ? m_asciiTokens[c] : nullptr;
    }
    /// The same lookup for text that is already lower case (the tokenizer's hot path).
    [[nodiscard]] const std::vector<EQMathOperatorPtr> *operatorsForLowercaseToken(const std::string &token) const;

    /// Adds spellings to the operator of `function`; throws "No operator is defined for function '…'".
    void addTokens(const std::vector<std::string> &tokens, const std::string &function);

    void addOperatorWithPrecedenceHigherThanOperator(EQMathOperatorPtr op, const EQMathOperatorPtr &existing);
    void addOperatorWithPrecedenceSameAsOperator(EQMathOperatorPtr op, const EQMathOperatorPtr &existing);
    void addOperatorWithPrecedenceLowerThanOperator(EQMathOperatorPtr op, const EQMathOperatorPtr &existing);

    [[nodiscard]] bool interpretsPercentSignAsModulo() const { return m_interpretsPercentSignAsModulo; }
    void setInterpretsPercentSignAsModulo(bool modulo);

    /// Every character (code point) that occurs in a token of an operator of this set.
    [[nodiscard]] bool isOperatorCharacter(char32_t c) const;
    /// The length of the longest token, in characters: no operator match is longer.
    [[nodiscard]] size_t maxTokenLength() const { return m_maxTokenLength; }

    /// A token text for the tokenizer's longest match: its characters and UTF-8 text (lower case) and its
    /// operators.
    struct Spelling {
        std::u32string characters;
        std::string text;
        const std::vector<EQMathOperatorPtr> *operators;
    };
    /// The token texts that start with the (lower-case) character `c`, longest first; null if there are none.
    [[nodiscard]] const std::vector<Spelling> *spellingsStartingWith(char32_t c) const;

    [[nodiscard]] auto begin() const { return m_operators.begin(); }
    [[nodiscard]] auto end() const { return m_operators.end(); }

private:
    explicit EQMathOperatorSet(std::vector<EQMathOperatorPtr> operators);
    enum class Placement { Higher, Same, Lower };
    void insert(EQMathOperatorPtr op, const EQMathOperatorPtr &existing, Placement placement);
    void mapTokens(const EQMathOperatorPtr &op, const std::vector<std::string> &tokens);
    void rebuildOperatorCharacters();

    std::vector<EQMathOperatorPtr> m_operators;
    std::unordered_map<std::string, EQMathOperatorPtr> m_functionMap;
    std::unordered_map<std::string, std::vector<EQMathOperatorPtr>> m_tokenMap;
    EQMathOperatorPtr m_percentOperator;
    bool m_interpretsPercentSignAsModulo = false;
    std::uint64_t m_asciiOperatorCharacters[2] = {0, 0};
    std::vector<char32_t> m_otherOperatorCharacters;
    size_t m_maxTokenLength = 0;
    const std::vector<EQMathOperatorPtr> *m_asciiTokens[128] = {};
    std::vector<Spelling> m_asciiSpellings[128];
    std::vector<std::pair<char32_t, std::vector<Spelling>>> m_otherSpellings; // sorted by first character
};

} // namespace eq
