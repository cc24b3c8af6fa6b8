/*
 * Drives the about screen. It builds three sections of title-only rows from the language table,
 * rebuilds them when the language changes, and turns a tapped row's key into an action. Actions go
 * out through the injected link opener, rate helper and clipboard, or come back to the screen as
 * toast and alert requests. The device report and the tablet flag are replaceable values, so a
 * feedback mail can be built without the real device. Each feedback attempt creates a new mail
 * helper and keeps only the latest one.
 */
#include "QXAboutController.h"

#include "QXEmailHelper.h"
#include "QXLanguageHelper.h"
#include "QXLinkOpener.h"
#include "QXProfile.h"
#include "QXRateHelper.h"
#include "QXSpecifierListModel.h"
#include "QXTexts.h"
#include "QXUIBase.h"
#include "QXUtility.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>

QXAboutController::QXAboutController(QXProfile &profile,
    QXLanguageHelper &languageHelper,
    QXLinkOpener &linkOpener,
    QXRateHelper &rateHelper,
    const QXStoreLinks &storeLinks,
    QObject *parent)
    : QObject(parent)
    , m_profile(profile)
    , m_languageHelper(languageHelper)
    , m_linkOpener(linkOpener)
    , m_rateHelper(rateHelper)
    , m_storeLinks(storeLinks)
    , m_model(new QXSpecifierListModel(this))
    , m_isTablet(QXUIBase::isPad())
    , m_deviceReport([] { return QXUIBase::currentDeviceInfo(); })
{
    // The rows must exist before the screen first reads the model.
    initConfigInfo();
    // A language switch rebuilds every row title and refreshes the text properties. The theme
    // colour does not depend on language, so themeColorChanged is not emitted here.
    connect(&m_languageHelper, &QXLanguageHelper::languageChanged, this, [this] {
        initConfigInfo();
        emit textsChanged();
    });
}

QXAboutController::~QXAboutController() = default;

void QXAboutController::initConfigInfo()
{
    // Every row is title-only. Only the key and the translated title differ between rows.
    auto row = [](const QString &key, const QString &title) {
        return QXUISpecifier::make(key, QXUISpecifier::kTitleOnlyIdentifier, title);
    };
    m_model->setSections({
        {row(kFacebookKey, QStringLiteral("Facebook")),
            row(kShareKey, m_languageHelper.get(QStringLiteral("Settings_About_Share")))},
        {row(kRateKey, m_languageHelper.get(QStringLiteral("Settings_About_Rate"))),
            row(kFeedbackKey, m_languageHelper.get(QStringLiteral("Settings_About_FeedBack")))},
        {row(kPrivacyPolicyKey, m_languageHelper.get(QStringLiteral("Settings_About_Privacy_Policy")))},
    });
}

QString QXAboutController::applicationVersion()
{
    const QString version = QCoreApplication::applicationVersion();
    // When the application sets no version, the compile-time TIVORA_VERSION is shown instead.
    return version.isEmpty() ? QStringLiteral(TIVORA_VERSION) : version;
}

QColor QXAboutController::themeColor() const
{
    return QXUtility::themeColorByRGB(m_profile.themeColor());
}

QString QXAboutController::title() const
{
    return m_languageHelper.get(QStringLiteral("Settings_About_Title"));
}

QString QXAboutController::displayName() const
{
    return m_languageHelper.displayName();
}

QString QXAboutController::versionText() const
{
    return QStringLiteral("Ver %1").arg(applicationVersion());
}

QString QXAboutController::thanksText() const
{
    return m_languageHelper.get(QStringLiteral("Settings_About_Thanks_Context"));
}

void QXAboutController::didSelectRowWithKey(const QString &key)
{
    // A key that matches none of the five rows is ignored.
    if (key == kFacebookKey)
        openSocialPlatforms();
    else if (key == kShareKey)
        openShare();
    else if (key == kRateKey)
        rate();
    else if (key == kFeedbackKey)
        feedBack();
    else if (key == kPrivacyPolicyKey)
        openPrivacyPolicy();
}

void QXAboutController::openSocialPlatforms()
{
    m_linkOpener.openUrl(m_storeLinks.socialPageUrl());
}

QString QXAboutController::shareText() const
{
    return QXTexts::format(m_languageHelper.get(QStringLiteral("Settings_About_Share_Context")), {displayName()});
}

QUrl QXAboutController::shareUrl() const
{
    return QUrl(QXTexts::format(
        m_languageHelper.get(QStringLiteral("Settings_About_Share_Url")), {m_storeLinks.applicationID}));
}

void QXAboutController::openShare()
{
    // The desktop has no share sheet: the text and the link go to the clipboard, ready to paste anywhere.
    const QString text = shareText() + u'\n' + shareUrl().toString();
    // The clipboard may be unavailable; the toast is still requested either way.
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(text);
    emit toastRequested(m_languageHelper.get(QStringLiteral("Settings_About_Share_Copied")));
}

void QXAboutController::rate()
{
    m_rateHelper.rate();
}

void QXAboutController::feedBack()
{
    // m_emailHelper is a QPointer, so it reads null if the previous helper is already gone, and
    // deleting null does nothing. Each attempt therefore replaces the last helper with one owned
    // by this controller.
    delete m_emailHelper;
    m_emailHelper = new QXEmailHelper(m_linkOpener, this);
    // The alert below is reached in two cases: no mail client is available, or sending fails.
    if (m_emailHelper->canSendMail()) {
        const QString subject = QXEmailHelper::feedbackSubject(
            m_languageHelper.get(QStringLiteral("Settings_About_FeedBack")), displayName(), applicationVersion());
        const QXEmailHelper::Body body = QXEmailHelper::feedbackBody(m_deviceReport());
        // A mail client that is listed but does not start gets the same answer as none at all.
        if (m_emailHelper->sendMailWithSubject(subject, {m_storeLinks.supportAddress}, body))
            return;
    }
    // The device word in the prompt follows m_isTablet and can be overridden through setIsTablet.
    const QString device = m_languageHelper.get(
        m_isTablet ? QStringLiteral("Settings_About_Device_iPad") : QStringLiteral("Settings_About_Device_iPhone"));
    emit alertRequested(m_languageHelper.get(QStringLiteral("Settings_About_NoMail_Title")),
        QXTexts::format(m_languageHelper.get(QStringLiteral("Settings_About_NoMail_Prompt")), {device}),
        m_languageHelper.get(QStringLiteral("Settings_About_NoMail_OK_ButtonTitle")));
}

void QXAboutController::openPrivacyPolicy()
{
    m_linkOpener.openUrl(m_storeLinks.privacyPolicyUrl());
}
