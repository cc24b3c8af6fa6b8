/*
 * Turns an expression string into tokens for the parser in one pass over its decoded code points.
 * tokenize repeatedly reads a raw token (a number, hex number, quoted or $ variable, longest
 * operator match, or a name stored as a Function token) and hands it to processToken. processToken
 * resolves ambiguous operators from the previous token, drops unary plus, appends "()" after a
 * name not followed by "(", and inserts "*" between adjacent operands. A final processToken call
 * with no token closes a trailing name. Afterwards, nextObject and peekNextObject read the tokens
 * and reset rewinds them.
 */
#include "EQMathStringTokenizer.h"

#include "detail/EQDecimalRounding.h"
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
    // These Greek letters are read as one-character names, so "πr" gives two tokens.
    return c == 0x03C0 || c == 0x03D5 || c == 0x03C4; // π ϕ τ
}

// The value of number text of digits and at most one point (no exponent) with at most 15 significant digits
// and at most 22 after the point: the decimal exactly and the double in one correctly rounded operation, as
// EQNumber::fromText reads them, without its general parse. Nothing for other text.
std::optional<EQNumber> readPlainNumber(std::string_view text)
{
    // Worked examples: "12.50" builds mantissa 1250 with exponent -2, and stripping trailing zeros
    // gives 125 and -1, which is 12.5. In "0.05" the leading zeros only lower the exponent, giving
    // 5 and -2. A 15-digit mantissa fits a double exactly, and 10^22 is the largest power of ten a
    // double holds exactly.
    std::uint64_t mantissa = 0;
    int kept = 0;
    int exponent = 0;
    bool point = false;
    for (const char c : text) {
        if (c == '.') {
            point = true;
            continue;
        }
        // Any other character (such as an exponent "e"), or any digit after fifteen kept digits,
        // sends the text to the general parse.
        if (c < '0' || c > '9' || kept >= 15)
            return std::nullopt;
        const unsigned digit = unsigned(c - '0');
        if (point)
            --exponent;
        // Leading zeros are not significant, but after the point they still lower the exponent.
        if (kept == 0 && digit == 0)
            continue; // a leading zero
        mantissa = mantissa * 10 + digit;
        ++kept;
    }
    // Text of only zeros, such as "0.000", gives 0.
    if (mantissa == 0)
        return EQNumber::literal(0.0, EQDecimal());
    while (mantissa % 10 == 0) {
        mantissa /= 10;
        ++exponent;
    }
    if (exponent < -22)
        return std::nullopt;
    const EQDecimal decimal = detail::DecimalAccess::make(false, mantissa, exponent);
    return EQNumber::literal(decimal.toDouble(), decimal);
}

bool isUnaryWith(const EQMathStringToken &token, EQOperatorAssociativity associativity)
{
    return token.tokenType() == EQTokenType::Operator && token.operatorArity() == EQOperatorArity::Unary
        && token.operatorAssociativity() == associativity;
}

} // namespace

// The input is decoded into code points once. A null set means the shared default set.
EQMathStringTokenizer::EQMathStringTokenizer(std::string_view string, EQMathOperatorSetPtr operatorSet)
    : m_characters(detail::decodeUtf8(string))
    , m_operatorSet(operatorSet ? std::move(operatorSet) : EQMathOperatorSet::defaultOperatorSet())
{
}

std::unique_ptr<EQMathStringTokenizer> EQMathStringTokenizer::tokenizerWithString(
    std::string_view string, EQError *error, EQMathOperatorSetPtr operatorSet)
{
    std::unique_ptr<EQMathStringTokenizer> tokenizer(new EQMathStringTokenizer(string, std::move(operatorSet)));
    // A failed tokenize gives no tokenizer; reportError passes the error on through the error
    // argument.
    if (!tokenizer->tokenize(error))
        return nullptr;
    return tokenizer;
}

bool EQMathStringTokenizer::tokenize(EQError *error)
{
    m_tokens.clear();
    // Leaves room for one token per character plus a few inserted ones.
    m_tokens.reserve(m_characters.size() + 8);
    m_characterIndex = 0;
    m_tokenIndex = 0;
    EQError current;
    std::optional<EQMathStringToken> raw; // each token is built here and moved once, into the list
    for (;;) {
        bool fatal = false;
        // readRawToken returns false both at the end of input and on an error; fatal tells the two
        // apart.
        if (!readRawToken(current, fatal, raw)) {
            if (fatal) {
                reportError(error, std::move(current));
                return false;
            }
            break;
        }
        if (!processToken(&*raw, current)) {
            reportError(error, std::move(current));
            return false;
        }
    }
    // The last call passes no token, so a name at the end still gets its "()".
    if (!processToken(nullptr, current)) {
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
    // Returns the tokens not yet taken by nextObject; min guards against an index past the end.
    return {m_tokens.begin() + std::ptrdiff_t(std::min(m_tokenIndex, m_tokens.size())), m_tokens.end()};
}

void EQMathStringTokenizer::reset()
{
    m_tokenIndex = 0;
    m_characterIndex = 0;
}

// Called for each token just before it is stored; it does nothing here.
void EQMathStringTokenizer::didParseToken(const EQMathStringToken &) { }

void EQMathStringTokenizer::appendToken(EQMathStringToken token)
{
    append(std::move(token));
}

void EQMathStringTokenizer::append(EQMathStringToken &&token)
{
    didParseToken(token);
    m_tokens.push_back(std::move(token));
}

bool EQMathStringTokenizer::readRawToken(EQError &error, bool &fatal, std::optional<EQMathStringToken> &raw)
{
    m_scannedOperators = nullptr; // set again only when this token is an operator
    const size_t length = m_characters.size();
    while (m_characterIndex < length && detail::isWhitespaceOrNewline(m_characters[m_characterIndex]))
        ++m_characterIndex;
    if (m_characterIndex >= length)
        return false;

    const char32_t c = m_characters[m_characterIndex];
    // A digit or "." starts a number. When scanNumber fails (a lone "."), the text goes on to the
    // other scanners, so "." can still be an operator or a name.
    if (isDigit(c) || c == '.') {
        if (c == '0' && m_characterIndex + 1 < length
            && (m_characters[m_characterIndex + 1] == 'x' || m_characters[m_characterIndex + 1] == 'X')) {
            // A hexadecimal prefix without digits is reported rather than read on as "x…".
            raw = scanHexNumber(error);
            fatal = !raw;
            return !fatal;
        }
        if (scanNumber(error, raw))
            return true;
    }
    // Quotes and "$" start variables, and their errors are fatal.
    if (c == '"' || c == '\'' || c == '$') {
        raw = c == '$' ? scanVariable(error) : scanQuotedVariable(error);
        fatal = !raw;
        return !fatal;
    }
    // Text that starts no operator is a name; when it is not one either, the name's error is the one reported.
    if (scanOperator(raw))
        return true;
    // A name becomes a Function token; processToken later adds "()" when no "(" follows.
    if (auto name = scanIdentifier(error)) {
        raw.emplace(std::move(*name), EQTokenType::Function);
        return true;
    }
    fatal = true;
    return false;
}

bool EQMathStringTokenizer::scanNumber(EQError &error, std::optional<EQMathStringToken> &raw)
{
    const size_t start = m_characterIndex;
    const size_t length = m_characters.size();
    size_t i = start;
    while (i < length && isDigit(m_characters[i]))
        ++i;
    // At most one point is read, so a second point ends the number.
    if (i < length && m_characters[i] == '.') {
        ++i;
        while (i < length && isDigit(m_characters[i]))
            ++i;
    }
    // Without a digit (nothing, or a lone point), this is not a number. The position is restored
    // for the other scanners.
    if (i == start || (i == start + 1 && m_characters[start] == '.')) {
        error = makeError(EQMessage::UnableToParseNumber);
        m_characterIndex = start;
        return false;
    }
    // The exponent is taken only when at least one digit follows. In "2e" or "2ex", the number is
    // "2" and "e" starts the next token.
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
    // The scanned characters are ASCII digits, point, sign or e, so narrowing each one to char
    // keeps the text intact.
    for (size_t k = start; k < i; ++k)
        text.push_back(char(m_characters[k]));
    // The fast path reads plain decimals directly; exponents and long numbers go through the
    // general parse.
    if (const auto value = readPlainNumber(text))
        raw.emplace(std::move(text), *value);
    else
        raw = EQMathStringToken::mathStringTokenWithToken(std::move(text), EQTokenType::Number, m_operatorSet.get());
    return true;
}

std::optional<EQMathStringToken> EQMathStringTokenizer::scanHexNumber(EQError &error)
{
    // Skips the "0x" prefix.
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
        // Once the value exceeds max >> 4, the next shift would lose bits. The result then
        // saturates to the largest 64-bit value, for example with 17 or more significant hex
        // digits.
        if (value > (std::numeric_limits<std::uint64_t>::max() >> 4))
            saturated = true;
        value = (value << 4) | digit;
    }
    if (saturated)
        value = std::numeric_limits<std::uint64_t>::max();
    // The value is passed on as decimal text, so the token reads like a decimal literal.
    return EQMathStringToken::mathStringTokenWithToken(std::to_string(value), EQTokenType::Number, m_operatorSet.get());
}

std::optional<std::string> EQMathStringTokenizer::scanIdentifier(EQError &error)
{
    const size_t length = m_characters.size();
    const size_t start = m_characterIndex;
    // π, ϕ and τ are one-character names even when letters follow them.
    if (start < length && isSingleCharacterFunction(m_characters[start])) {
        ++m_characterIndex;
        return detail::encodeUtf8(std::u32string_view(m_characters).substr(start, 1));
    }
    size_t i = start;
    // A name runs up to whitespace or to any character used in an operator token of the set. The
    // character is lower-cased first, as operator matching does.
    while (i < length && !detail::isWhitespaceOrNewline(m_characters[i])
        && !m_operatorSet->isOperatorCharacter(detail::toLower(m_characters[i])))
        ++i;
    // The name is empty when the current character is an operator character that started no
    // operator.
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
        // The position goes back to the "$", and the identifier error is replaced by the variable
        // error.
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
        // A backslash takes the next character literally: 'a\'b' gives the name a'b. A backslash
        // at the very end counts as unterminated.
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

bool EQMathStringTokenizer::scanOperator(std::optional<EQMathStringToken> &raw)
{
    const size_t start = m_characterIndex;
    const size_t length = m_characters.size();
    const char32_t first = detail::toLower(m_characters[start]);
    // isOperatorCharacter is a cheap test before the spelling list, since only characters
    // appearing in some token can start one.
    if (m_operatorSet->isOperatorCharacter(first)) {
        // The longest token text of the set that the (lower-cased) input starts with.
        if (const auto *spellings = m_operatorSet->spellingsStartingWith(first)) {
            for (const EQMathOperatorSet::Spelling &spelling : *spellings) {
                const std::u32string &characters = spelling.characters;
                // Skips spellings longer than the input that is left.
                if (characters.size() > length - start)
                    continue;
                // The first character already matched through spellingsStartingWith, so the
                // comparison starts at the second.
                size_t k = 1;
                while (k < characters.size() && detail::toLower(m_characters[start + k]) == characters[k])
                    ++k;
                if (k < characters.size())
                    continue;
                m_characterIndex = start + characters.size();
                m_scannedOperators = spelling.operators;
                // The token keeps the set's lower-case spelling. m_scannedOperators lets
                // resolveAmbiguousToken reuse the same list without a second lookup.
                raw.emplace(spelling.text, *spelling.operators);
                return true;
            }
        }
    }
    return false;
}

EQMathStringToken EQMathStringTokenizer::makeOperatorToken(const char *function)
{
    // Looked up once per tokenizer: "(", ")" and "*" are inserted often.
    EQMathOperatorPtr *cached = function[0] == 'o' ? &m_openParen : function[0] == 'c' ? &m_closeParen : &m_multiply;
    if (!*cached)
        *cached = m_operatorSet->operatorForFunction(function);
    const EQMathOperatorPtr &op = *cached;
    // The token text is the operator's first spelling. Without such an operator, the text is empty
    // and the token stays ambiguous.
    EQMathStringToken token(op && !op->tokens().empty() ? op->tokens().front() : std::string(), EQTokenType::Operator);
    token.resolveToOperator(op);
    return token;
}

bool EQMathStringTokenizer::resolveAmbiguousToken(EQMathStringToken &token, EQError &error)
{
    using Role = EQMathOperator::Role;
    const EQMathStringToken *previous = m_tokens.empty() ? nullptr : &m_tokens.back();
    const bool previousIsOperator = previous && previous->tokenType() == EQTokenType::Operator;
    const EQOperatorArity previousArity = previousIsOperator ? previous->operatorArity() : EQOperatorArity::Unknown;
    const bool previousIsPrefix = previous && isUnaryWith(*previous, EQOperatorAssociativity::Right);
    // Unary context means the start of input, or a position after a binary operator, a prefix
    // operator or an operator of unknown arity, where no operand precedes. After a number or a
    // postfix operator, as in "5!-2", the reading is binary.
    const bool unaryContext = !previous
        || (previousIsOperator
            && (previousArity == EQOperatorArity::Binary || previousIsPrefix
                || previousArity == EQOperatorArity::Unknown));

    // The operators that share the text are the candidates; take the first of the two functions the context
    // allows.
    const Role candidates[2]
        = {unaryContext ? Role::Positive : Role::Add, unaryContext ? Role::Negate : Role::Subtract};
    const auto *sharing
        = m_scannedOperators ? m_scannedOperators : m_operatorSet->operatorsForLowercaseToken(token.token());
    for (const Role role : candidates) {
        if (!sharing)
            break;
        const auto found = std::find_if(
            sharing->begin(), sharing->end(), [role](const EQMathOperatorPtr &op) { return op->role() == role; });
        if (found != sharing->end()) {
            token.resolveToOperator(*found);
            break;
        }
    }
    // When no role candidate fits "!", the context chooses between l_not and factorial by function
    // name.
    if (token.isAmbiguous() && token.token() == "!") {
        // After a comma (unknown arity) no operand precedes, so "!" is the logical not there too.
        if (unaryContext)
            token.resolveToOperatorFunction("l_not", m_operatorSet.get());
        else if (!previousIsOperator || isUnaryWith(*previous, EQOperatorAssociativity::Left))
            token.resolveToOperatorFunction("factorial", m_operatorSet.get());
    }
    // A token that no rule resolved is an error naming its text.
    if (token.isAmbiguous()) {
        error = makeError(EQMessage::UnknownPrecedence, {token.token()});
        return false;
    }
    return true;
}

bool EQMathStringTokenizer::processToken(EQMathStringToken *token, EQError &error)
{
    using Role = EQMathOperator::Role;
    if (token && token->tokenType() == EQTokenType::Operator) {
        if (token->isAmbiguous() && !resolveAmbiguousToken(*token, error))
            return false;
        // Unary plus is dropped and never reaches the token list.
        if (token->operatorRole() == Role::Positive)
            return true;
    }
    // A name followed by anything but "(", or by the end of input, becomes a call with no
    // arguments: "π" gives π ( ). This runs before the multiply check, which then sees the
    // inserted ")".
    if (!m_tokens.empty() && m_tokens.back().tokenType() == EQTokenType::Function
        && (!token || token->operatorRole() != Role::OpenParen)) {
        append(makeOperatorToken("open_paren"));
        append(makeOperatorToken("close_paren"));
    }
    if (!token)
        return true;
    if (!m_tokens.empty()) {
        const EQMathStringToken &previous = m_tokens.back();
        const EQTokenType previousType = previous.tokenType();
        // An operand ends with a number, variable or postfix operator and starts with a number,
        // name, variable or prefix operator. Between two operands "*" is inserted, so "2$a" gives
        // 2 * a.
        const bool previousIsOperand = previousType == EQTokenType::Number || previousType == EQTokenType::Variable
            || isUnaryWith(previous, EQOperatorAssociativity::Left);
        const EQTokenType type = token->tokenType();
        const bool startsOperand = type == EQTokenType::Number || type == EQTokenType::Function
            || type == EQTokenType::Variable || isUnaryWith(*token, EQOperatorAssociativity::Right);
        if (previousIsOperand && startsOperand)
            append(makeOperatorToken("multiply"));
    }
    append(std::move(*token));
    return true;
}

} // namespace eq
