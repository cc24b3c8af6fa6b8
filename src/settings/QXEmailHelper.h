#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

class QXLinkOpener;

/// Composes a mail and hands it to the system's mail client as a mailto: link.
///
/// A mail body is kept as lines (QXEmailHelper::Body), from which both forms are made: the HTML text a mail
/// composer takes (lines joined by "<br>", each line HTML-escaped) and the plain text a mailto: link carries
/// (lines joined by line breaks). The client composes and sends; the application does not learn the outcome.
class QXEmailHelper : public QObject
{
    Q_OBJECT
public:
    /// The outcome codes a completion receives.
    enum class Result { Cancelled = 0, Saved = 1, Sent = 2, Failed = 3 };
    Q_ENUM(Result)

    /// The error of a mail that could not be handed over.
    static inline const QString kErrorDomain = QStringLiteral("Ostrel");
    static constexpr int kErrorCode = 1;
    static inline const QString kErrorDescription = QStringLiteral("Can't send mail.");

    struct Body {
        QStringList lines;
        [[nodiscard]] QString html() const;
        [[nodiscard]] QString plainText() const;
    };

    /// Receives the outcome and, for a failure, the error's description (in kErrorDomain, code kErrorCode).
    using DismissCompletion = std::function<void(Result result, const QString &error)>;

    explicit QXEmailHelper(QXLinkOpener &linkOpener, QObject *parent = nullptr);

    /// Whether the device has a mail client to hand a mail to.
    [[nodiscard]] bool canSendMail() const;

    /// Hands the mail to the mail client. When there is none, or it cannot be started, `dismissCompletion`
    /// (if given) gets Result::Failed with kErrorDescription, nothing is shown, and false is returned.
    bool sendMailWithSubject(const QString &subject,
        const QStringList &toRecipients,
        const Body &body,
        const DismissCompletion &dismissCompletion = {});

    /// The mailto: link of a mail: the recipients joined by ",", the subject and the plain-text body as query
    /// items, every reserved character percent-encoded.
    [[nodiscard]] static QUrl mailtoUrl(const QString &subject, const QStringList &toRecipients, const QString &body);

    /// The feedback mail's subject: "<feedback> - <name> Zor <version>".
    [[nodiscard]] static QString feedbackSubject(
        const QString &feedbackText, const QString &displayName, const QString &version);
    /// The feedback mail's body: four empty lines, a rule, the request to keep the report, an empty line and the
    /// device report, one line per report line.
    [[nodiscard]] static Body feedbackBody(const QString &deviceReport);

    /// The request above the device report.
    static inline const QString kKeepReportText
        = QStringLiteral("In order to better help you and us, please do not delete the following information.");

private:
    QXLinkOpener &m_linkOpener;
};
