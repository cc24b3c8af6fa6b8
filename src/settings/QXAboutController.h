#pragma once

#include "QXEmailHelper.h"
#include "QXSpecifierListModel.h"
#include "QXStoreLinks.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QXLanguageHelper;
class QXLinkOpener;
class QXProfile;
class QXRateHelper;

/// The about screen's logic: the product's name and version, and the rows that open the maker's social page,
/// share the product, rate it, send feedback and open the privacy policy.
///
/// Rows (title-only, by section): 0: "Facebook", "Share"; 1: "Rate", "Feedback"; 2: "PrivacyPolicy".
///
/// Sharing puts the text and the store link on the clipboard and asks for a toast; feedback hands a mail with
/// the device report to the mail client, or asks for an alert when the device has none. The screen shows the
/// toast and the alert (toastRequested(), alertRequested()). Main thread only.
class QXAboutController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QColor themeColor READ themeColor NOTIFY themeColorChanged)
    Q_PROPERTY(QString title READ title NOTIFY textsChanged)
    Q_PROPERTY(QString displayName READ displayName NOTIFY textsChanged)
    Q_PROPERTY(QString versionText READ versionText NOTIFY textsChanged)
    Q_PROPERTY(QString thanksText READ thanksText NOTIFY textsChanged)
    Q_PROPERTY(QString makerNotice READ makerNotice CONSTANT)
    Q_PROPERTY(QXSpecifierListModel *model READ model CONSTANT)

public:
    static inline const QString kFacebookKey = QStringLiteral("Facebook");
    static inline const QString kShareKey = QStringLiteral("Share");
    static inline const QString kRateKey = QStringLiteral("Rate");
    static inline const QString kFeedbackKey = QStringLiteral("Feedback");
    static inline const QString kPrivacyPolicyKey = QStringLiteral("PrivacyPolicy");

    QXAboutController(QXProfile &profile,
        QXLanguageHelper &languageHelper,
        QXLinkOpener &linkOpener,
        QXRateHelper &rateHelper,
        const QXStoreLinks &storeLinks,
        QObject *parent = nullptr);
    ~QXAboutController() override;

    void initConfigInfo();

    /// A row was tapped.
    Q_INVOKABLE void didSelectRowWithKey(const QString &key);
    Q_INVOKABLE void openSocialPlatforms();
    Q_INVOKABLE void openShare();
    Q_INVOKABLE void rate();
    Q_INVOKABLE void feedBack();
    Q_INVOKABLE void openPrivacyPolicy();

    /// The application's version, as the about screen and the feedback mail show it.
    [[nodiscard]] static QString applicationVersion();

    [[nodiscard]] QColor themeColor() const;
    [[nodiscard]] QString title() const;
    [[nodiscard]] QString displayName() const;
    [[nodiscard]] QString versionText() const;
    [[nodiscard]] QString thanksText() const;
    [[nodiscard]] QString makerNotice() const { return m_storeLinks.makerNotice; }
    [[nodiscard]] QXSpecifierListModel *model() const { return m_model; }

    /// The text and the link that sharing hands on.
    [[nodiscard]] QString shareText() const;
    [[nodiscard]] QUrl shareUrl() const;

    /// Whether this device counts as a tablet; QXUIBase::isPad() unless set.
    void setIsTablet(bool tablet) { m_isTablet = tablet; }
    /// Where the device report comes from; QXUIBase::currentDeviceInfo() unless set.
    void setDeviceReport(std::function<QString()> report) { m_deviceReport = std::move(report); }
    /// The helper of the last feedback attempt.
    [[nodiscard]] QXEmailHelper *emailHelper() const { return m_emailHelper; }

signals:
    void themeColorChanged();
    void textsChanged();
    /// Show the toolkit's one-button alert.
    void alertRequested(const QString &title, const QString &message, const QString &buttonTitle);
    /// Show a toast.
    void toastRequested(const QString &text);

private:
    QXProfile &m_profile;
    QXLanguageHelper &m_languageHelper;
    QXLinkOpener &m_linkOpener;
    QXRateHelper &m_rateHelper;
    QXStoreLinks m_storeLinks;
    QXSpecifierListModel *m_model;
    QPointer<QXEmailHelper> m_emailHelper;
    bool m_isTablet;
    std::function<QString()> m_deviceReport;
};
