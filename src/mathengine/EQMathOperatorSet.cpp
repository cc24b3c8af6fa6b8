/*
 * Keeps three views of an operator set consistent: the precedence-ordered list, the function-name
 * map and the lower-case token map, plus tokenizer lookup tables derived from the token map. Every
 * token change goes through mapTokens, which ends by rebuilding the derived tables, because those
 * tables hold pointers into the token map's vectors. insert gives a new operator a precedence
 * relative to an existing one, shifts the other operators to make room and re-sorts the list. The
 * percent operator is swapped by removing the old object from all three views before the other
 * variant is inserted.
 */
#include "EQMathOperatorSet.h"

#include "detail/EQUnicode.h"

#include <algorithm>
#include <stdexcept>

namespace eq
{

namespace
{

// Builds a new percent operator on every call, so a set's later precedence shifts stay within that
// set. modulo selects binary "mod"; otherwise it is unary "percent" with Left associativity, which
// the tokenizer treats as postfix. The precedence 0 is overwritten by insert.
EQMathOperatorPtr makePercentOperator(bool modulo)
{
    return modulo
        ? std::make_shared<EQMathOperator>(
            "mod", std::vector<std::string> {"%"}, EQOperatorArity::Binary, 0, EQOperatorAssociativity::Left)
        : std::make_shared<EQMathOperator>(
            "percent", std::vector<std::string> {"%"}, EQOperatorArity::Unary, 0, EQOperatorAssociativity::Left);
}

} // namespace

// Delegates with a fresh list from makeDefaultOperators, so the precedence shifts this set makes
// never touch the shared default operators.
EQMathOperatorSet::EQMathOperatorSet() : EQMathOperatorSet(EQMathOperator::makeDefaultOperators()) { }

EQMathOperatorSet::EQMathOperatorSet(std::vector<EQMathOperatorPtr> operators) : m_operators(std::move(operators))
{
    // Both maps are filled before sorting. A later operator with the same function name replaces
    // the earlier one in the function map, while a token's list keeps every operator that spells
    // it.
    for (const EQMathOperatorPtr &op : m_operators) {
        m_functionMap[op->function()] = op;
        mapTokens(op, op->tokens());
    }
    // stable_sort keeps the table order among operators of equal precedence.
    std::stable_sort(m_operators.begin(),
        m_operators.end(),
        [](const EQMathOperatorPtr &a, const EQMathOperatorPtr &b) { return a->precedence() < b->precedence(); });
    // Set to true before the insert, so a later setInterpretsPercentSignAsModulo(true) returns
    // early instead of inserting a second "mod".
    m_interpretsPercentSignAsModulo = true;
    m_percentOperator = makePercentOperator(true);
    // Placement Higher gives "mod" the level just above "multiply" and shifts the operators that
    // were above "multiply" up by one.
    insert(m_percentOperator, operatorForFunction("multiply"), Placement::Higher);
}

const EQMathOperatorSetPtr &EQMathOperatorSet::defaultOperatorSet()
{
    // Plain new is used because this constructor is private and std::make_shared cannot reach it.
    // The function-local static is initialised once, even when the first calls are concurrent.
    // This set holds the shared default operator objects, so its insert of "mod" changes their
    // precedences.
    static const EQMathOperatorSetPtr set(new EQMathOperatorSet(EQMathOperator::defaultOperators()));
    return set;
}

EQMathOperatorSetPtr EQMathOperatorSet::copy() const
{
    // Builds a new set from scratch rather than copying state; only the percent reading is carried
    // over.
    auto set = std::make_shared<EQMathOperatorSet>();
    set->setInterpretsPercentSignAsModulo(m_interpretsPercentSignAsModulo);
    return set;
}

EQMathOperatorPtr EQMathOperatorSet::operatorForFunction(const std::string &function) const
{
    const auto it = m_functionMap.find(function);
    return it == m_functionMap.end() ? nullptr : it->second;
}

const std::vector<EQMathOperatorPtr> &EQMathOperatorSet::operatorsForToken(const std::string &token) const
{
    // A static empty list lets the lookup return a reference even when the token is unknown.
    static const std::vector<EQMathOperatorPtr> none;
    const auto *found = operatorsForLowercaseToken(detail::lowercased(token));
    return found ? *found : none;
}

const std::vector<EQMathOperatorPtr> *EQMathOperatorSet::operatorsForLowercaseToken(const std::string &token) const
{
    const auto it = m_tokenMap.find(token);
    return it == m_tokenMap.end() ? nullptr : &it->second;
}

void EQMathOperatorSet::addTokens(const std::vector<std::string> &tokens, const std::string &function)
{
    const EQMathOperatorPtr op = operatorForFunction(function);
    if (!op)
        throw std::invalid_argument("No operator is defined for function '" + function + "'");
    // Both the operator object and this set's token map learn the spellings; lookups in this set
    // consult the map.
    op->addTokens(tokens);
    mapTokens(op, tokens);
    rebuildOperatorCharacters();
}

void EQMathOperatorSet::mapTokens(const EQMathOperatorPtr &op, const std::vector<std::string> &tokens)
{
    for (const std::string &token : tokens) {
        // Keys are lower-cased to match operatorsForToken, which lower-cases its query. An
        // operator already listed for a token is not listed twice.
        auto &list = m_tokenMap[detail::lowercased(token)];
        if (std::find(list.begin(), list.end(), op) == list.end())
            list.push_back(op);
    }
    // Runs after every mapping so the tokenizer tables never point at stale entries.
    rebuildOperatorCharacters();
}

void EQMathOperatorSet::addOperatorWithPrecedenceHigherThanOperator(
    EQMathOperatorPtr op, const EQMathOperatorPtr &existing)
{
    insert(std::move(op), existing, Placement::Higher);
}

void EQMathOperatorSet::addOperatorWithPrecedenceSameAsOperator(EQMathOperatorPtr op, const EQMathOperatorPtr &existing)
{
    insert(std::move(op), existing, Placement::Same);
}

void EQMathOperatorSet::addOperatorWithPrecedenceLowerThanOperator(
    EQMathOperatorPtr op, const EQMathOperatorPtr &existing)
{
    insert(std::move(op), existing, Placement::Lower);
}

void EQMathOperatorSet::insert(EQMathOperatorPtr op, const EQMathOperatorPtr &existing, Placement placement)
{
    if (!op || !existing)
        throw std::invalid_argument("An operator and an existing operator are required");
    // Example: an existing operator at 13 gives the new one 14 (Higher), 12 (Lower) or 13 (Same).
    const long t = existing->precedence();
    op->setPrecedence(placement == Placement::Higher ? t + 1 : placement == Placement::Lower ? t - 1 : t);

    // When an operator with the same function name is already present, that operator only gains
    // the new tokens. The new object is not stored, so the precedence just set on it has no
    // effect.
    if (const EQMathOperatorPtr same = operatorForFunction(op->function())) {
        same->addTokens(op->tokens());
        mapTokens(same, op->tokens());
        return;
    }
    // A token already spelled by another operator rejects the whole insert before anything is
    // stored. The check uses the lower-case text, as the map does.
    for (const std::string &token : op->tokens()) {
        const std::string lower = detail::lowercased(token);
        const auto it = m_tokenMap.find(lower);
        if (it != m_tokenMap.end() && !it->second.empty())
            throw std::invalid_argument("An operator is already defined for '" + lower + "'");
    }
    m_operators.push_back(op);
    // Same needs no shifting: the new operator simply shares the existing operator's level.
    if (placement == Placement::Higher) {
        for (const EQMathOperatorPtr &other : m_operators) {
            if (other->precedence() >= t + 1)
                other->setPrecedence(other->precedence() + 1);
        }
    } else if (placement == Placement::Lower) {
        // For Lower, the new operator (at t - 1) and every operator above t - 1 move up by one.
        // With t = 13, the new operator ends at 13, the existing one at 14, and operators at 12 or
        // below stay put.
        for (const EQMathOperatorPtr &other : m_operators) {
            if (other->precedence() > t - 1 || other == op)
                other->setPrecedence(other->precedence() + 1);
        }
    }
    // Re-sorts so the list stays in ascending precedence after the shifts.
    std::stable_sort(m_operators.begin(),
        m_operators.end(),
        [](const EQMathOperatorPtr &a, const EQMathOperatorPtr &b) { return a->precedence() < b->precedence(); });
    // The maps are filled only after the clash check, so an insert that throws leaves the set
    // unchanged.
    m_functionMap[op->function()] = op;
    mapTokens(op, op->tokens());
}

void EQMathOperatorSet::setInterpretsPercentSignAsModulo(bool modulo)
{
    // Returns early when the reading already matches, which also avoids inserting the same reading
    // twice.
    if (modulo == m_interpretsPercentSignAsModulo)
        return;
    // Takes the old percent operator out of all three views. Token entries left empty are erased,
    // so the tables rebuilt from the map no longer list "%" with no operators.
    if (m_percentOperator) {
        const EQMathOperatorPtr old = m_percentOperator;
        m_operators.erase(std::remove(m_operators.begin(), m_operators.end(), old), m_operators.end());
        m_functionMap.erase(old->function());
        for (const std::string &token : old->tokens()) {
            // Tokens are looked up as stored: the percent operators are built with "%", which
            // lower-casing leaves unchanged.
            const auto it = m_tokenMap.find(token);
            if (it == m_tokenMap.end())
                continue;
            auto &list = it->second;
            list.erase(std::remove(list.begin(), list.end(), old), list.end());
            if (list.empty())
                m_tokenMap.erase(it);
        }
    }
    m_interpretsPercentSignAsModulo = modulo;
    m_percentOperator = makePercentOperator(modulo);
    // Modulo goes one level above "multiply", and the postfix percent one level above "negate".
    insert(m_percentOperator, operatorForFunction(modulo ? "multiply" : "negate"), Placement::Higher);
    rebuildOperatorCharacters();
}

bool EQMathOperatorSet::isOperatorCharacter(char32_t c) const
{
    // Example: '+' (43) is bit 43 of word 0, and '~' (126) is bit 62 of word 1. Other code points
    // use a binary search over the sorted list.
    if (c < 128)
        return (m_asciiOperatorCharacters[c >> 6] >> (c & 63)) & 1;
    return std::binary_search(m_otherOperatorCharacters.begin(), m_otherOperatorCharacters.end(), c);
}

const std::vector<EQMathOperatorSet::Spelling> *EQMathOperatorSet::spellingsStartingWith(char32_t c) const
{
    // An ASCII first character indexes an array directly; other characters are found by binary
    // search on the vector sorted at the end of each rebuild.
    if (c < 128)
        return m_asciiSpellings[c].empty() ? nullptr : &m_asciiSpellings[c];
    const auto it = std::lower_bound(m_otherSpellings.begin(),
        m_otherSpellings.end(),
        c,
        [](const std::pair<char32_t, std::vector<Spelling>> &entry, char32_t key) { return entry.first < key; });
    return it != m_otherSpellings.end() && it->first == c ? &it->second : nullptr;
}

void EQMathOperatorSet::rebuildOperatorCharacters()
{
    // Rebuilds everything from the token map. The pointers stored here (m_asciiTokens and
    // Spelling::operators) point at the map's vectors, which stay in place while their entries
    // exist, so a rebuild after each map change keeps them valid.
    m_asciiOperatorCharacters[0] = m_asciiOperatorCharacters[1] = 0;
    m_otherOperatorCharacters.clear();
    m_maxTokenLength = 0;
    std::fill(std::begin(m_asciiTokens), std::end(m_asciiTokens), nullptr);
    for (std::vector<Spelling> &spellings : m_asciiSpellings)
        spellings.clear();
    m_otherSpellings.clear();
    for (const auto &[token, operators] : m_tokenMap) {
        // Only one-byte ASCII tokens get the direct-index table; longer tokens are reached through
        // the spellings.
        if (token.size() == 1 && static_cast<unsigned char>(token[0]) < 128)
            m_asciiTokens[static_cast<unsigned char>(token[0])] = &operators;
        std::u32string characters = detail::decodeUtf8(token);
        // Length is counted in code points, which is how the tokenizer compares its input.
        m_maxTokenLength = std::max(m_maxTokenLength, characters.size());
        for (char32_t c : characters) {
            if (c < 128)
                m_asciiOperatorCharacters[c >> 6] |= std::uint64_t(1) << (c & 63);
            else
                m_otherOperatorCharacters.push_back(c);
        }
        // A text that is not well-formed UTF-8 can never equal the text of decoded input.
        if (characters.empty() || detail::encodeUtf8(characters) != token)
            continue;
        const char32_t first = characters.front();
        Spelling spelling {std::move(characters), token, &operators};
        if (first < 128) {
            m_asciiSpellings[first].push_back(std::move(spelling));
        } else {
            // A linear search is enough while building; the vector is sorted by first character at
            // the end.
            auto it = std::find_if(m_otherSpellings.begin(), m_otherSpellings.end(), [first](const auto &entry) {
                return entry.first == first;
            });
            if (it == m_otherSpellings.end())
                it = m_otherSpellings.insert(m_otherSpellings.end(), {first, {}});
            it->second.push_back(std::move(spelling));
        }
    }
    // Sorted and deduplicated for the binary search in isOperatorCharacter.
    std::sort(m_otherOperatorCharacters.begin(), m_otherOperatorCharacters.end());
    m_otherOperatorCharacters.erase(std::unique(m_otherOperatorCharacters.begin(), m_otherOperatorCharacters.end()),
        m_otherOperatorCharacters.end());
    // Longest first lets the tokenizer take the first match as the longest. If a set held both "<"
    // and "<=", the input "<=" would match "<=" rather than "<" followed by "=".
    const auto longestFirst
        = [](const Spelling &a, const Spelling &b) { return a.characters.size() > b.characters.size(); };
    for (std::vector<Spelling> &spellings : m_asciiSpellings)
        std::sort(spellings.begin(), spellings.end(), longestFirst);
    for (auto &entry : m_otherSpellings)
        std::sort(entry.second.begin(), entry.second.end(), longestFirst);
    std::sort(m_otherSpellings.begin(), m_otherSpellings.end(), [](const auto &a, const auto &b) {
        return a.first < b.first;
    });
}

} // namespace eq
