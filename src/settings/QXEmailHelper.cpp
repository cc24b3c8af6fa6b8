/*
 * Turns a mail, kept as lines, into a mailto: link and passes it to the injected link opener.
 * canSendMail asks that opener whether mailto: has a handler, and sendMailWithSubject reports
 * either refusal through the optional completion with Result::Failed. The feedback helpers only
 * build the subject and body for the caller to send.
 */
#include "QXEmailHelper.h"

#include "QXLinkOpener.h"
#include "SettingsLog.h"

QString QXEmailHelper::Body::html() const
{
    QStringList escaped;
    escaped.reserve(lines.size());
    for (const QString &line : lines)
        escaped.append(line.toHtmlEscaped());
    // For the lines {"a<b", "c"} the result is "a&lt;b<br>c"; escaping comes before joining, so
    // the <br> tags themselves stay markup.
    return escaped.join(QStringLiteral("<br>"));
}

QString QXEmailHelper::Body::plainText() const
{
    return lines.join(u'\n');
}

QXEmailHelper::QXEmailHelper(QXLinkOpener &linkOpener, QObject *parent) : QObject(parent), m_linkOpener(linkOpener) { }

bool QXEmailHelper::canSendMail() const
{
    return m_linkOpener.canOpenUrl(QUrl(QStringLiteral("mailto:")));
}

bool QXEmailHelper::sendMailWithSubject(const QString &subject,
    const QStringList &toRecipients,
    const Body &body,
    const DismissCompletion &dismissCompletion)
{
    // canSendMail is checked first, so no link is built or opened when there is no mail client;
    // either failure leads to the same log line and completion.
    if (canSendMail() && m_linkOpener.openUrl(mailtoUrl(subject, toRecipients, body.plainText())))
        return true;
    qCInfo(lcSettings, "%s", qUtf8Printable(kErrorDescription));
    if (dismissCompletion)
        dismissCompletion(Result::Failed, kErrorDescription);
    return false;
}

QUrl QXEmailHelper::mailtoUrl(const QString &subject, const QStringList &toRecipients, const QString &body)
{
    // Built by hand: QUrlQuery leaves "&", "=", "+" and "#" of a value as they are, which would cut the subject
    // or the body short in the mail client.
    auto encode = [](const QString &text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); };
    QStringList recipients;
    for (const QString &recipient : toRecipients)
        recipients.append(QString::fromLatin1(QUrl::toPercentEncoding(recipient, "@")));
    QString link = QStringLiteral("mailto:") + recipients.join(u',');
    QStringList query;
    if (!subject.isEmpty())
        query.append(QStringLiteral("subject=") + encode(subject));
    if (!body.isEmpty())
        query.append(QStringLiteral("body=") + encode(body));
    if (!query.isEmpty())
        link += u'?' + query.join(u'&');
    return QUrl(link, QUrl::StrictMode);
}

QString QXEmailHelper::feedbackSubject(const QString &feedbackText, const QString &displayName, const QString &version)
{
    return QStringLiteral("%1 - %2 Zor %3").arg(feedbackText, displayName, version);
}

QXEmailHelper::Body QXEmailHelper::feedbackBody(const QString &deviceReport)
{
    Body body;
    body.lines
        = {QString(), QString(), QString(), QString(), QStringLiteral("------------"), kKeepReportText, QString()};
    body.lines.append(deviceReport.split(u'\n'));
    return body;
}
