#include "EQMathStringTokenizer.h"

#include "detail/EQUnicode.h"

#include <algorithm>
#include <limits>

namespace eq
{

namespace
{

bool isDigit(char32_t c)
{
    return c >= '0' && c <= '9';
}

bool isHexDigit(char32_t c)
{
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool isSingleCharacterFunction(char32_t c)
{
    return c == 0x03C0 || c == 0x03D5 || c == 0x03C4; // π ϕ τ
}

bool isOperatorToken(const EQMathStringToken &token, const char *function)
{
    return token.tokenType() == EQTokenType::Operator && token.operatorFunction() == function;
}

bool isUnaryWith(const EQMathStringToken &token, EQOperatorAssociativity associativity)
{
    return token.tokenType() == EQTokenType::Operator && token.operatorArity() == EQOperatorArity::Unary
        && token.operatorAssociativity() == associativity;
}

} // namespace

EQMathStringTokenizer::EQMathStringTokenizer(std::string_view string, EQMathOperatorSetPtr operatorSet)
    : m_characters(detail::decodeUtf8(string))
    , m_operatorSet(operatorSet ? std::move(operatorSet) : EQMathOperatorSet::defaultOperatorSet())
{
}

std::unique_ptr<EQMathStringTokenizer> EQMathStringTokenizer::tokenizerWithString(
    std::string_view string, EQError *error, EQMathOperatorSetPtr operatorSet)
{
    std::unique_ptr<EQMathStringTokenizer> tokenizer(new EQMathStringTokenizer(string, std::move(operatorSet)));
    if (!tokenizer->tokenize(error))
        return nullptr;
    return tokenizer;
}

bool EQMathStringTokenizer::tokenize(EQError *error)
{
    m_tokens.clear();
    m_tokens.reserve(m_characters.size() + 8);
    m_characterIndex = 0;
    m_tokenIndex = 0;
    EQError current;
    for (;;) {
        bool fatal = false;
        std::optional<EQMathStringToken> raw = readRawToken(current, fatal);
        if (fatal) {
            reportError(error, std::move(current));
            return false;
        }
        if (!raw)
            break;
        if (!processToken(std::move(raw), current)) {
            reportError(error, std::move(current));
            return false;
        }
    }
    if (!processToken(std::nullopt, current)) {
        reportError(error, std::move(current));
        return false;
    }
    m_characterIndex = 0;
    return true;
}

const EQMathStringToken *EQMathStringTokenizer::nextObject()
{
    if (m_tokenIndex >= m_tokens.size())
        return nullptr;
    return &m_tokens[m_tokenIndex++];
}

const EQMathStringToken *EQMathStringTokenizer::peekNextObject() const
{
    return m_tokenIndex < m_tokens.size() ? &m_tokens[m_tokenIndex] : nullptr;
}

std::vector<EQMathStringToken> EQMathStringTokenizer::allObjects() const
{
    return {m_tokens.begin() + std::ptrdiff_t(std::min(m_tokenIndex, m_tokens.size())), m_tokens.end()};
}

void EQMathStringTokenizer::reset()
{
    m_tokenIndex = 0;
    m_characterIndex = 0;
}

void EQMathStringTokenizer::didParseToken(const EQMathStringToken &) { }

void EQMathStringTokenizer::appendToken(EQMathStringToken token)
{
    didParseToken(token);
    m_tokens.push_back(std::move(token));
}

std::optional<EQMathStringToken> EQMathStringTokenizer::readRawToken(EQError &error, bool &fatal)
{
    const size_t length = m_characters.size();
    while (m_characterIndex < length && detail::isWhitespaceOrNewline(m_characters[m_characterIndex]))
        ++m_characterIndex;
    if (m_characterIndex >= length)
        return std::nullopt;

    const char32_t c = m_characters[m_characterIndex];
    if (isDigit(c) || c == '.') {
        if (c == '0' && m_characterIndex + 1 < length
            && (m_characters[m_characterIndex + 1] == 'x' || m_characters[m_characterIndex + 1] == 'X')) {
            // A hexadecimal prefix without digits is reported rather than read on as "x…".
            auto token = scanHexNumber(error);
            fatal = !token;
            return token;
        }
        if (auto token = scanNumber(error))
            return token;
    }
    if (c == '"' || c == '\'' || c == '$') {
        auto token = c == '$' ? scanVariable(error) : scanQuotedVariable(error);
        fatal = !token;
        return token;
    }
    if (auto token = scanOperator(error))
        return token;
    if (auto name = scanIdentifier(error))
        return EQMathStringToken(std::move(*name), EQTokenType::Function);
    fatal = true;
    return std::nullopt;
}

std::optional<EQMathStringToken> EQMathStringTokenizer::scanNumber(EQError &error)
{
    const size_t start = m_characterIndex;
    const size_t length = m_characters.size();
    size_t i = start;
    while (i < length && isDigit(m_characters[i]))
        ++i;
    if (i < length && m_characters[i] == '.') {
        ++i;
        while (i < length && isDigit(m_characters[i]))
            ++i;
    }
    if (i == start || (i == start + 1 && m_characters[start] == '.')) {
        error = makeError(EQMessage::UnableToParseNumber);
        m_characterIndex = start;
        return std::nullopt;
    }
    if (i < length && (m_characters[i] == 'e' || m_characters[i] == 'E')) {
        size_t j = i + 1;
        if (j < length && (m_characters[j] == '-' || m_characters[j] == '+'))
            ++j;
        if (j < length && isDigit(m_characters[j])) {
            while (j < length && isDigit(m_characters[j]))
                ++j;
            i = j;
        }
    }
    m_characterIndex = i;
    std::string text;
    text.reserve(i - start);
    for (size_t k = start; k < i; ++k)
        text.push_back(char(m_characters[k]));
    return EQMathStringToken::mathStringTokenWithToken(std::move(text), EQTokenType::Number, m_operatorSet.get());
}

std::optional<EQMathStringToken> EQMathStringTokenizer::scanHexNumber(EQError &error)
{
    m_characterIndex += 2;
    const size_t length = m_characters.size();
    if (m_characterIndex >= length || !isHexDigit(m_characters[m_characterIndex])) {
        error = makeError(EQMessage::UnableToParseHexNumber);
        return std::nullopt;
    }
    std::uint64_t value = 0;
    bool saturated = false;
    for (; m_characterIndex < length && isHexDigit(m_characters[m_characterIndex]); ++m_characterIndex) {
        const char32_t c = m_characters[m_characterIndex];
        const unsigned digit = isDigit(c) ? unsigned(c - '0') : unsigned((c | 0x20) - 'a' + 10);
        if (value > (std::numeric_limits<std::uint64_t>::max() >> 4))
            saturated = true;
        value = (value << 4) | digit;
    }
    if (saturated)
        value = std::numeric_limits<std::uint64_t>::max();
    return EQMathStringToken::mathStringTokenWithToken(std::to_string(value), EQTokenType::Number, m_operatorSet.get());
}

std::optional<std::string> EQMathStringTokenizer::scanIdentifier(EQError &error)
{
    const size_t length = m_characters.size();
    const size_t start = m_characterIndex;
    if (start < length && isSingleCharacterFunction(m_characters[start])) {
        ++m_characterIndex;
        return detail::encodeUtf8(std::u32string_view(m_characters).substr(start, 1));
    }
    size_t i = start;
    while (i < length && !detail::isWhitespaceOrNewline(m_characters[i])
        && !m_operatorSet->isOperatorCharacter(detail::toLower(m_characters[i])))
        ++i;
    if (i == start) {
        error = makeError(EQMessage::UnableToParseIdentifier);
        return std::nullopt;
    }
    m_characterIndex = i;
    return detail::encodeUtf8(std::u32string_view(m_characters).substr(start, i - start));
}

std::optional<EQMathStringToken> EQMathStringTokenizer::scanVariable(EQError &error)
{
    const size_t dollar = m_characterIndex;
    ++m_characterIndex;
    auto name = scanIdentifier(error);
    if (!name) {
        m_characterIndex = dollar;
        error = makeError(EQMessage::VariableNameTooShort);
        return std::nullopt;
    }
    return EQMathStringToken(std::move(*name), EQTokenType::Variable);
}

std::optional<EQMathStringToken> EQMathStringTokenizer::scanQuotedVariable(EQError &error)
{
    const size_t open = m_characterIndex;
    const char32_t terminator = m_characters[open];
    const size_t length = m_characters.size();
    std::u32string name;
    size_t i = open + 1;
    for (;;) {
        if (i >= length) {
            m_characterIndex = open;
            error = makeError(EQMessage::UnterminatedQuotedVariable);
            return std::nullopt;
        }
        const char32_t c = m_characters[i];
        if (c == '\\') {
            if (i + 1 >= length) {
                m_characterIndex = open;
                error = makeError(EQMessage::UnterminatedQuotedVariable);
                return std::nullopt;
            }
            name.push_back(m_characters[i + 1]);
            i += 2;
        } else if (c == terminator) {
            ++i;
            break;
        } else {
            name.push_back(c);
            ++i;
        }
    }
    m_characterIndex = i;
    return EQMathStringToken(detail::encodeUtf8(name), EQTokenType::Variable);
}

std::optional<EQMathStringToken> EQMathStringTokenizer::scanOperator(EQError &error)
{
    const size_t start = m_characterIndex;
    const size_t length = m_characters.size();
    if (!m_operatorSet->isOperatorCharacter(detail::toLower(m_characters[start]))) {
        std::string character;
        detail::appendUtf8(character, m_characters[start]);
        error = makeError(EQMessage::InvalidOperator, {character});
        return std::nullopt;
    }
    const size_t limit = std::min(length, start + std::max<size_t>(m_operatorSet->maxTokenLength(), 1));
    std::string candidate;
    std::string best;
    const std::vector<EQMathOperatorPtr> *bestOperators = nullptr;
    size_t bestEnd = start;
    for (size_t i = start; i < limit && m_operatorSet->isOperatorCharacter(detail::toLower(m_characters[i])); ++i) {
        const char32_t c = detail::toLower(m_characters[i]);
        detail::appendUtf8(candidate, c);
        const auto *operators = i == start && c < 128 ? m_operatorSet->operatorsForAsciiCharacter(c)
                                                      : m_operatorSet->operatorsForLowercaseToken(candidate);
        if (operators) {
            best = candidate;
            bestOperators = operators;
            bestEnd = i + 1;
        }
    }
    if (bestEnd == start) {
        std::string character;
        detail::appendUtf8(character, m_characters[start]);
        error = makeError(EQMessage::InvalidOperator, {character});
        return std::nullopt;
    }
    m_characterIndex = bestEnd;
    return EQMathStringToken::operatorToken(std::move(best), *bestOperators);
}

EQMathStringToken EQMathStringTokenizer::makeOperatorToken(const char *function)
{
    // Looked up once per tokenizer: "(", ")" and "*" are inserted often.
    EQMathOperatorPtr *cached = function[0] == 'o' ? &m_openParen : function[0] == 'c' ? &m_closeParen : &m_multiply;
    if (!*cached)
        *cached = m_operatorSet->operatorForFunction(function);
    const EQMathOperatorPtr &op = *cached;
    EQMathStringToken token(op && !op->tokens().empty() ? op->tokens().front() : std::string(), EQTokenType::Operator);
    token.resolveToOperator(op);
    return token;
}

bool EQMathStringTokenizer::resolveAmbiguousToken(EQMathStringToken &token, EQError &error)
{
    const EQMathStringToken *previous = m_tokens.empty() ? nullptr : &m_tokens.back();
    const bool previousIsOperator = previous && previous->tokenType() == EQTokenType::Operator;
    const EQOperatorArity previousArity = previousIsOperator ? previous->operatorArity() : EQOperatorArity::Unknown;
    const bool previousIsPrefix = previous && isUnaryWith(*previous, EQOperatorAssociativity::Right);
    const bool unaryContext = !previous
        || (previousIsOperator
            && (previousArity == EQOperatorArity::Binary || previousIsPrefix
                || previousArity == EQOperatorArity::Unknown));

    // The operators that share the text are the candidates; take the first of the two functions the context
    // allows.
    const char *candidates[2] = {unaryContext ? "positive" : "add", unaryContext ? "negate" : "subtract"};
    const auto *sharing = m_operatorSet->operatorsForLowercaseToken(token.token());
    for (const char *function : candidates) {
        if (!sharing)
            break;
        const auto found = std::find_if(sharing->begin(), sharing->end(), [function](const EQMathOperatorPtr &op) {
            return op->function() == function;
        });
        if (found != sharing->end()) {
            token.resolveToOperator(*found);
            break;
        }
    }
    if (token.isAmbiguous() && token.token() == "!") {
        // After a comma (unknown arity) no operand precedes, so "!" is the logical not there too.
        if (unaryContext)
            token.resolveToOperatorFunction("l_not", m_operatorSet.get());
        else if (!previousIsOperator || isUnaryWith(*previous, EQOperatorAssociativity::Left))
            token.resolveToOperatorFunction("factorial", m_operatorSet.get());
    }
    if (token.isAmbiguous()) {
        error = makeError(EQMessage::UnknownPrecedence, {token.token()});
        return false;
    }
    return true;
}

bool EQMathStringTokenizer::processToken(std::optional<EQMathStringToken> token, EQError &error)
{
    if (token && token->tokenType() == EQTokenType::Operator) {
        if (token->isAmbiguous() && !resolveAmbiguousToken(*token, error))
            return false;
        if (token->operatorFunction() == "positive")
            return true;
    }
    if (!m_tokens.empty() && m_tokens.back().tokenType() == EQTokenType::Function
        && (!token || !isOperatorToken(*token, "open_paren"))) {
        appendToken(makeOperatorToken("open_paren"));
        appendToken(makeOperatorToken("close_paren"));
    }
    if (!token)
        return true;
    if (!m_tokens.empty()) {
        const EQMathStringToken &previous = m_tokens.back();
        const EQTokenType previousType = previous.tokenType();
        const bool previousIsOperand = previousType == EQTokenType::Number || previousType == EQTokenType::Variable
            || isUnaryWith(previous, EQOperatorAssociativity::Left);
        const EQTokenType type = token->tokenType();
        const bool startsOperand = type == EQTokenType::Number || type == EQTokenType::Function
            || type == EQTokenType::Variable || isUnaryWith(*token, EQOperatorAssociativity::Right);
        if (previousIsOperand && startsOperand)
            appendToken(makeOperatorToken("multiply"));
    }
    appendToken(std::move(*token));
    return true;
}

} // namespace eq
