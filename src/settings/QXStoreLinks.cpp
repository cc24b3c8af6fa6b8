/*
 * Holds the store, review, maker, social and privacy addresses and the support mail, starting from
 * built-in defaults that environment variables may replace. Each variable is checked before use; a
 * rejected one leaves the default in place, and the optional error text reports only the first
 * rejection. The *PageUrl methods fill "%1" in a format with the matching identifier.
 */
#include "QXStoreLinks.h"

#include <QRegularExpression>

QXStoreLinks QXStoreLinks::defaults()
{
    QXStoreLinks links;
    links.applicationID = QStringLiteral("0000000000");
    links.developerID = QStringLiteral("0000000000");
    links.productPageFormat = QStringLiteral("https://apps.apple.com/app/id%1");
    links.reviewPageFormat = QStringLiteral("https://apps.apple.com/app/id%1?action=write-review");
    links.developerPageFormat = QStringLiteral("https://apps.apple.com/developer/id%1");
    links.socialPage = QStringLiteral("https://tivora.example/facebook");
    links.privacyPolicyPage = QStringLiteral("https://tivora.example/privacy");
    links.supportAddress = QStringLiteral("support@tivora.example");
    links.makerNotice = QStringLiteral("Tivora · made with care");
    return links;
}

bool QXStoreLinks::isWebAddress(const QString &address)
{
    const QUrl url(address, QUrl::StrictMode);
    // Requires an http or https address with a host: "https:/path" parses but has an empty host,
    // so it is refused.
    return url.isValid() && (url.scheme() == u"https" || url.scheme() == u"http") && !url.host().isEmpty();
}

QXStoreLinks QXStoreLinks::fromEnvironment(const QProcessEnvironment &environment, QString *error)
{
    QXStoreLinks links = defaults();
    auto refuse = [error](const QString &name, const QString &why) {
        // Only the first problem is kept, so later variables cannot overwrite the message the
        // caller receives.
        if (error && error->isEmpty())
            *error = QStringLiteral("%1 %2").arg(name, why);
    };
    // An identifier is 1 to 64 letters, digits, ".", "_" or "-", so it can be put into a URL path
    // without escaping.
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z0-9._-]{1,64}$"));
    // Needs exactly one "@" with text on each side, and no spaces, angle brackets or quotes.
    static const QRegularExpression mail(QStringLiteral("^[^@\\s<>\"]+@[^@\\s<>\"]+$"));

    auto readIdentifier = [&](const char *name, QString &value) {
        const QString text = environment.value(QString::fromLatin1(name));
        if (text.isEmpty())
            return;
        if (identifier.match(text).hasMatch())
            value = text;
        else
            refuse(QString::fromLatin1(name), QStringLiteral("must be letters, digits, \".\", \"_\" or \"-\""));
    };
    // A format is checked with an identifier put in, so "%1" may stand anywhere in it.
    auto readAddress = [&](const char *name, QString &value, bool format) {
        const QString text = environment.value(QString::fromLatin1(name));
        if (text.isEmpty())
            return;
        if (isWebAddress(format && text.contains(QStringLiteral("%1")) ? text.arg(QStringLiteral("0")) : text))
            value = text;
        else
            refuse(QString::fromLatin1(name), QStringLiteral("is not an http or https address"));
    };

    readIdentifier("TIVORA_STORE_ID", links.applicationID);
    readIdentifier("TIVORA_MAKER_STORE_ID", links.developerID);
    readAddress("TIVORA_STORE_PAGE_URL", links.productPageFormat, true);
    readAddress("TIVORA_STORE_REVIEW_URL", links.reviewPageFormat, true);
    readAddress("TIVORA_STORE_MAKER_URL", links.developerPageFormat, true);
    readAddress("TIVORA_SOCIAL_URL", links.socialPage, false);
    readAddress("TIVORA_PRIVACY_URL", links.privacyPolicyPage, false);
    const QString support = environment.value(QStringLiteral("TIVORA_SUPPORT_MAIL"));
    if (!support.isEmpty()) {
        if (mail.match(support).hasMatch())
            links.supportAddress = support;
        else
            refuse(QStringLiteral("TIVORA_SUPPORT_MAIL"), QStringLiteral("is not a mail address"));
    }
    const QString notice = environment.value(QStringLiteral("TIVORA_MAKER_NOTICE"));
    // The notice is free text and is taken as given.
    if (!notice.isEmpty())
        links.makerNotice = notice;
    return links;
}

namespace
{
QUrl fill(const QString &format, const QString &identifier)
{
    // A format without "%1" is used as it is, so a fixed address works whatever the identifier.
    return QUrl(format.contains(QStringLiteral("%1")) ? format.arg(identifier) : format);
}
} // namespace

QUrl QXStoreLinks::productPageUrl() const
{
    return fill(productPageFormat, applicationID);
}

QUrl QXStoreLinks::reviewPageUrl() const
{
    return fill(reviewPageFormat, applicationID);
}

QUrl QXStoreLinks::developerPageUrl() const
{
    return fill(developerPageFormat, developerID);
}
