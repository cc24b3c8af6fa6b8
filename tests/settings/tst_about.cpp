// The about screen, the feedback mail and the deployment's addresses.

#include "QXAboutController.h"
#include "QXDesktopLinkOpener.h"
#include "QXEmailHelper.h"
#include "QXMessageBox.h"
#include "QXRateHelper.h"
#include "QXSpecifierListModel.h"
#include "QXStoreLinks.h"
#include "QXUIBase.h"
#include "QXUserDefaults.h"
#include "SettingsFixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrlQuery>

namespace
{

// Fixed device facts, so the device report and the mail body built from it are known text;
// feedbackMail spells that text out field by field.
QXUIBase::DeviceFacts someDevice()
{
    return {QStringLiteral("Deutschland"),
        QStringLiteral("DE"),
        QStringLiteral("Deutsch"),
        QStringLiteral("aarch64"),
        QStringLiteral("Debian GNU/Linux 12 (bookworm)"),
        QStringLiteral("Europe/Berlin")};
}

/// The query items of a mailto: link, decoded.
QHash<QString, QString> mailQuery(const QUrl &url)
{
    QHash<QString, QString> items;
    // Splitting the fully encoded query means an '&' or '=' inside a subject or body, which stays
    // percent-encoded, cannot split a pair; only the value is decoded, keys are kept as encoded.
    for (const QString &pair : url.query(QUrl::FullyEncoded).split(u'&', Qt::SkipEmptyParts)) {
        // For a pair with no '=', indexOf gives -1, so left(-1) and mid(0) both return the whole
        // pair and it becomes its own key and value.
        const qsizetype equals = pair.indexOf(u'=');
        items.insert(pair.left(equals), QUrl::fromPercentEncoding(pair.mid(equals + 1).toLatin1()));
    }
    return items;
}

// Everything one about-screen test needs, built fresh per test; member order matters, since dir
// must exist before store uses its path and store before rateHelper takes its defaults, and the
// controller, declared last, is destroyed first.
struct About {
    About() : store(dir.path()), rateHelper(store.defaults)
    {
        store.open();
        // Each test starts in English even if an earlier test switched language and failed before
        // switching back.
        sharedLanguageHelper().loadLanguage(QStringLiteral("en"));
        // The rate helper gets the same recording opener and store links as the controller, so
        // review page opens land in opener.opened.
        rateHelper.initWithApplicationID(links.applicationID);
        rateHelper.setLinkOpener(&opener);
        rateHelper.setStoreLinks(links);
        controller
            = std::make_unique<QXAboutController>(store.profile, sharedLanguageHelper(), opener, rateHelper, links);
        controller->setIsTablet(false);
        // The device report is fixed to someDevice(), so the feedback body the controller builds
        // can be compared exactly.
        controller->setDeviceReport([] { return QXUIBase::deviceInfo(someDevice()); });
    }

    QTemporaryDir dir;
    StoreFixture store;
    RecordingLinkOpener opener;
    QXStoreLinks links = QXStoreLinks::defaults();
    QXRateHelper rateHelper;
    std::unique_ptr<QXAboutController> controller;
};

} // namespace

// Covers the about screen's controller and QML, the feedback mail built from device facts, how a
// desktop mail client is found, and reading the deployment's addresses from the environment.
class AboutTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Standard paths point at test locations, so nothing is written into the user's own
        // folders.
        QStandardPaths::setTestModeEnabled(true);
        // Silences info-level messages from the application's log categories so test output stays
        // short.
        QLoggingCategory::setFilterRules(QStringLiteral("tivora.*.info=false"));
        // Creates the shared language helper and installs it before any controller or screen reads
        // texts.
        sharedLanguageHelper();
    }

    // A warning about a QML file fails the test.
    void init() { failOnQmlWarnings(); }

    // ---- the mail ---------------------------------------------------------------------------------------------

    void feedbackMail()
    {
        // Worked example: title Feedback, name Name and version 3.1 give the subject 'Feedback -
        // Name Zor 3.1'.
        QCOMPARE(
            QXEmailHelper::feedbackSubject(QStringLiteral("Feedback"), QStringLiteral("Name"), QStringLiteral("3.1")),
            QStringLiteral("Feedback - Name Zor 3.1"));

        // The report is one 'Label: value' line per fact joined by newlines, with no trailing
        // newline.
        const QString report = QXUIBase::deviceInfo(someDevice());
        QCOMPARE(report,
            QStringLiteral("Country: Deutschland\nCountry Code: DE\nLanguage: Deutsch\nDevice: aarch64\n"
                           "iOS Ver: Debian GNU/Linux 12 (bookworm)\nTimeZone: Europe/Berlin"));
        const QXEmailHelper::Body body = QXEmailHelper::feedbackBody(report);
        // The HTML body is the plain body with each newline turned into <br>: four empty lines, a
        // divider, a note, an empty line, then the report.
        QCOMPARE(body.html(),
            QStringLiteral("<br><br><br><br>------------<br>In order to better help you and us, please do not delete "
                           "the following information.<br><br>Country: Deutschland<br>Country Code: DE<br>"
                           "Language: Deutsch<br>Device: aarch64<br>iOS Ver: Debian GNU/Linux 12 (bookworm)<br>"
                           "TimeZone: Europe/Berlin"));
        QCOMPARE(body.plainText(),
            QStringLiteral("\n\n\n\n------------\nIn order to better help you and us, please do not delete the "
                           "following information.\n\n")
                + report);
        QVERIFY(!body.html().contains(u'\n'));

        // Text that means something in HTML stays text.
        QXUIBase::DeviceFacts odd = someDevice();
        // Ampersand and angle brackets from the device facts must come out as entities in the HTML
        // form.
        odd.countryName = QStringLiteral("Trinidad & Tobago <TT>");
        QVERIFY(QXEmailHelper::feedbackBody(QXUIBase::deviceInfo(odd))
                    .html()
                    .contains(QStringLiteral("Country: Trinidad &amp; Tobago &lt;TT&gt;<br>")));
    }

    void mailtoLinkKeepsEveryCharacter()
    {
        // Characters that mean something in a URL or query (&, +, #, =, ?, %, ;), non-ASCII text
        // and a newline must all survive the round trip through the link.
        const QString subject = QStringLiteral("Feedback & more + #1 = ok? 日本");
        const QString body = QStringLiteral("line one\nCountry: Trinidad & Tobago\n100% sure; a=b");
        const QUrl url = QXEmailHelper::mailtoUrl(subject, {QStringLiteral("support@tivora.example")}, body);
        QVERIFY(url.isValid());
        QCOMPARE(url.scheme(), QStringLiteral("mailto"));
        QCOMPARE(url.path(), QStringLiteral("support@tivora.example"));
        const QHash<QString, QString> query = mailQuery(url);
        // Exactly subject and body appear; a stray '&' or '=' in the encoded link would have added
        // or split items.
        QCOMPARE(query.size(), 2);
        QCOMPARE(query.value(QStringLiteral("subject")), subject);
        QCOMPARE(query.value(QStringLiteral("body")), body);
        // Spaces must be percent-encoded in the fully encoded form rather than left raw.
        QVERIFY(!url.toString(QUrl::FullyEncoded).contains(u' '));
    }

    void sendingWithoutAMailClientFails()
    {
        // mailto is the only scheme this opener refuses, so the helper must report it cannot send.
        RecordingLinkOpener opener;
        opener.unavailableSchemes = {QStringLiteral("mailto")};
        QXEmailHelper helper(opener);
        QVERIFY(!helper.canSendMail());
        int calls = 0;
        // The completion runs once, synchronously, before sendMailWithSubject returns false, with
        // the Failed result and a fixed error text; the result's numeric value is pinned to 3 as
        // well.
        QVERIFY(!helper.sendMailWithSubject(QStringLiteral("s"),
            {QStringLiteral("a@b.c")},
            {},
            [&calls](QXEmailHelper::Result result, const QString &error) {
                ++calls;
                QCOMPARE(result, QXEmailHelper::Result::Failed);
                QCOMPARE(int(result), 3);
                QCOMPARE(error, QStringLiteral("Can't send mail."));
            }));
        QCOMPARE(calls, 1);
        QVERIFY(opener.opened.isEmpty());
    }

    void feedbackGoesToTheSupportAddress()
    {
        About a;
        QSignalSpy alert(a.controller.get(), &QXAboutController::alertRequested);
        // Selecting the Feedback row goes straight to opening a mail link, with no alert when a
        // client is there.
        a.controller->didSelectRowWithKey(QStringLiteral("Feedback"));
        QCOMPARE(alert.size(), 0);
        QCOMPARE(a.opener.opened.size(), 1);
        const QUrl mail = a.opener.opened.first();
        QCOMPARE(mail.scheme(), QStringLiteral("mailto"));
        QCOMPARE(mail.path(), a.links.supportAddress);
        const QHash<QString, QString> query = mailQuery(mail);
        // The subject is built from the title Feedback, the application's name and the running
        // version.
        QCOMPARE(query.value(QStringLiteral("subject")),
            QStringLiteral("Feedback - Tivora Zor ") + QXAboutController::applicationVersion());
        // The link carries the plain-text body, not the HTML one.
        QCOMPARE(query.value(QStringLiteral("body")),
            QXEmailHelper::feedbackBody(QXUIBase::deviceInfo(someDevice())).plainText());
        QVERIFY(a.controller->emailHelper());
    }

    // listedButFails covers a client that canOpenUrl accepts but openUrl fails to start; the
    // message wording depends only on tablet.
    void noMailClientShowsTheAlert_data()
    {
        QTest::addColumn<bool>("tablet");
        QTest::addColumn<bool>("listedButFails");
        QTest::addColumn<QString>("message");
        QTest::newRow("phone") << false << false << "To send us feedback, first set up a mail account on your phone.";
        QTest::newRow("tablet") << true << false << "To send us feedback, first set up a mail account on your tablet.";
        QTest::newRow("client that does not start")
            << false << true << "To send us feedback, first set up a mail account on your phone.";
    }

    void noMailClientShowsTheAlert()
    {
        QFETCH(bool, tablet);
        QFETCH(bool, listedButFails);
        QFETCH(QString, message);
        About a;
        // Either every open fails or mailto cannot be opened at all; both must lead to the same
        // alert and no opened link.
        if (listedButFails)
            a.opener.openFails = true;
        else
            a.opener.unavailableSchemes = {QStringLiteral("mailto")};
        a.controller->setIsTablet(tablet);
        QSignalSpy alert(a.controller.get(), &QXAboutController::alertRequested);
        a.controller->feedBack();
        QCOMPARE(alert.size(), 1);
        // The alert signal carries title, message and button text as its first three arguments.
        QCOMPARE(alert.first().at(0).toString(), QStringLiteral("No Mail Account"));
        QCOMPARE(alert.first().at(1).toString(), message);
        QCOMPARE(alert.first().at(2).toString(), QStringLiteral("OK"));
        QVERIFY(a.opener.opened.isEmpty());
    }

    void desktopMailClientLookup_data()
    {
        QTest::addColumn<QString>("xdgMimeAnswer"); // null: no xdg-mime on the path
        QTest::addColumn<bool>("canSend");
        QTest::newRow("a mail client") << "thunderbird.desktop" << true;
        QTest::newRow("no mail client") << "" << false;
        QTest::newRow("nothing to ask") << QString() << true;
    }

    void desktopMailClientLookup()
    {
#if !defined(Q_OS_UNIX) || defined(Q_OS_DARWIN) || defined(Q_OS_ANDROID)
        QSKIP("the mail client is looked up with xdg-mime on freedesktop.org desktops only");
#else
        QFETCH(QString, xdgMimeAnswer);
        QFETCH(bool, canSend);
        QTemporaryDir bin;
        // For a non-null answer a shell script named xdg-mime is written that prints the answer
        // when its third argument asks for the mailto handler, and exits 0 in every case.
        if (!xdgMimeAnswer.isNull()) {
            QFile script(bin.filePath(QStringLiteral("xdg-mime")));
            QVERIFY(script.open(QIODevice::WriteOnly));
            script.write(QStringLiteral("#!/bin/sh\n[ \"$3\" = x-scheme-handler/mailto ] && echo %1\nexit 0\n")
                             .arg(xdgMimeAnswer)
                             .toUtf8());
            script.close();
            // The script must be executable to be found and run through PATH.
            script.setPermissions(script.permissions() | QFile::ExeOwner);
        }
        // PATH is saved and restored before any comparison, so a failing check cannot leave the
        // process with the narrowed PATH.
        const QByteArray path = qgetenv("PATH");
        // Only the directory of the stand-in (and the shell it needs) is searched.
        qputenv("PATH", bin.path().toLocal8Bit() + ":/bin:/usr/bin");
        // Here PATH holds only the empty temporary folder, without even /bin, and canSend is still
        // expected to be true.
        if (xdgMimeAnswer.isNull())
            qputenv("PATH", bin.path().toLocal8Bit());
        QXDesktopLinkOpener opener;
        // An empty line printed by xdg-mime means no handler, so mail is refused; a named handler
        // leaves mail openable.
        const bool mail = opener.canOpenUrl(QUrl(QStringLiteral("mailto:")));
        // Web links are expected to stay openable whatever the mail lookup gives.
        const bool web = opener.canOpenUrl(QUrl(QStringLiteral("https://tivora.example/")));
        qputenv("PATH", path);
        QCOMPARE(mail, canSend);
        QVERIFY(web);
#endif
    }

    // ---- the screen -------------------------------------------------------------------------------------------

    void theScreen()
    {
        About a;
        ScreenWindow host(kPhoneSize);
        QCOMPARE(
            host.load(QUrl(QStringLiteral("qrc:/Tivora/Settings/AboutScreen.qml")), a.controller.get()), QString());
        QCOMPARE(host.item(QStringLiteral("navigatorTitle"))->property("text").toString(), QStringLiteral("About"));
        QCOMPARE(host.item(QStringLiteral("aboutName"))->property("text").toString(), QStringLiteral("Tivora"));
        QCOMPARE(host.item(QStringLiteral("aboutVersion"))->property("text").toString(),
            QStringLiteral("Ver ") + QXAboutController::applicationVersion());
        // The banner colour is pinned exactly as an RGB value.
        QCOMPARE(host.item(QStringLiteral("aboutBanner"))->property("color").value<QColor>(), QColor(0, 121, 255));
        QCOMPARE(host.item(QStringLiteral("aboutIcon"))->property("status").toInt(), 1); // Image.Ready
        QCOMPARE(host.item(QStringLiteral("aboutThanks"))->property("text").toString(),
            sharedLanguageHelper().get(QStringLiteral("Settings_About_Thanks_Context")));
        QCOMPARE(host.item(QStringLiteral("aboutMakerNotice"))->property("text").toString(), a.links.makerNotice);
        QCOMPARE(a.controller->model()->rowCount(), 5);

        // Each tap is a real mouse click at the row's centre once the window is polished; the two
        // links must be opened in tap order and nothing else opened.
        host.click(host.item(QStringLiteral("aboutRow_Facebook")));
        host.click(host.item(QStringLiteral("aboutRow_PrivacyPolicy")));
        QCOMPARE(a.opener.opened, QList<QUrl>({a.links.socialPageUrl(), a.links.privacyPolicyUrl()}));

        // Tapping Rate opens the review page through the rate helper's opener and must also mark
        // the app as rated.
        host.click(host.item(QStringLiteral("aboutRow_Rate")));
        QCOMPARE(a.opener.opened.last(), a.links.reviewPageUrl());
        QVERIFY(a.rateHelper.rated());
    }

    void sharingCopiesTheTextAndLink()
    {
        About a;
        ScreenWindow host(kPhoneSize);
        QCOMPARE(
            host.load(QUrl(QStringLiteral("qrc:/Tivora/Settings/AboutScreen.qml")), a.controller.get()), QString());
        // The clipboard is emptied first so the text compared can only come from the tap.
        QGuiApplication::clipboard()->clear();
        host.click(host.item(QStringLiteral("aboutRow_Share")));
        // The shared text ends with the store link built from the application ID.
        QCOMPARE(QGuiApplication::clipboard()->text(),
            QStringLiteral("I convert currencies with Tivora, a currency converter with a built-in calculator.\n"
                           "https://apps.apple.com/app/id")
                + a.links.applicationID);
        // The toast appears asynchronously, so its item is polled for before its text is read.
        QTRY_VERIFY(QXMessageBox::share()->toastItem());
        QCOMPARE(
            QXMessageBox::share()->toastItem()->property("text").toString(), QStringLiteral("Copied to the clipboard"));
        // Sharing only copies; it opens no link.
        QVERIFY(a.opener.opened.isEmpty());
    }

    void noMailAlertOnScreen()
    {
        About a;
        a.opener.unavailableSchemes = {QStringLiteral("mailto")};
        ScreenWindow host(kPhoneSize);
        QCOMPARE(
            host.load(QUrl(QStringLiteral("qrc:/Tivora/Settings/AboutScreen.qml")), a.controller.get()), QString());
        // With mailto unavailable, the Feedback row leads to an alert shown over the screen, found
        // in the same window by objectName.
        host.click(host.item(QStringLiteral("aboutRow_Feedback")));
        QTRY_VERIFY(host.item(QStringLiteral("alert")));
        QCOMPARE(
            host.item(QStringLiteral("alertTitle"))->property("text").toString(), QStringLiteral("No Mail Account"));
        // The spy is attached before the tap so the close signal is caught.
        QSignalSpy closed(QXMessageBox::share(), &QXMessageBox::alertClosed);
        host.click(host.item(QStringLiteral("alertButton")));
        QTRY_COMPARE(closed.size(), 1);
        // The alert's item may leave the window only after more event processing than the signal
        // needed, so it is polled for too.
        QTRY_VERIFY(!host.item(QStringLiteral("alert")));
    }

    void aLanguageChangeRedrawsTheScreen()
    {
        About a;
        ScreenWindow host(kPhoneSize);
        QCOMPARE(
            host.load(QUrl(QStringLiteral("qrc:/Tivora/Settings/AboutScreen.qml")), a.controller.get()), QString());
        // The texts are checked right after loading French without reloading the screen, so the
        // screen and the model must follow the language change on their own.
        sharedLanguageHelper().loadLanguage(QStringLiteral("fr"));
        const QXLanguageHelper &fr = sharedLanguageHelper();
        QCOMPARE(host.item(QStringLiteral("navigatorTitle"))->property("text").toString(),
            fr.get(QStringLiteral("Settings_About_Title")));
        QCOMPARE(a.controller->model()->specifierForKey(QStringLiteral("Rate"))->title,
            fr.get(QStringLiteral("Settings_About_Rate")));
        QCOMPARE(host.item(QStringLiteral("aboutThanks"))->property("text").toString(),
            fr.get(QStringLiteral("Settings_About_Thanks_Context")));
        // English is loaded again before the test ends, as the shared helper expects of every
        // test.
        sharedLanguageHelper().loadLanguage(QStringLiteral("en"));
    }

    // ---- the deployment's addresses ---------------------------------------------------------------------------

    void storeLinksFromTheEnvironment_data()
    {
        QTest::addColumn<QString>("variable");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("accepted");
        // Each row sets one variable; a rejected value must produce an error that starts with the
        // variable's name, an accepted one no error.
        QTest::newRow("store id") << "TIVORA_STORE_ID"
                                  << "1234567890" << true;
        QTest::newRow("store id with a slash") << "TIVORA_STORE_ID"
                                               << "12/34" << false;
        QTest::newRow("review page") << "TIVORA_STORE_REVIEW_URL"
                                     << "https://store.example/%1/review" << true;
        // Rejected cases: an ID containing a slash, a review page with a file scheme, a privacy
        // page with a javascript scheme, a mail address without @ or with a query.
        QTest::newRow("review page not on the web") << "TIVORA_STORE_REVIEW_URL"
                                                    << "file:///etc/%1" << false;
        QTest::newRow("privacy page") << "TIVORA_PRIVACY_URL"
                                      << "https://tivora.example/p" << true;
        QTest::newRow("privacy page as a script") << "TIVORA_PRIVACY_URL"
                                                  << "javascript:alert(1)" << false;
        QTest::newRow("support mail") << "TIVORA_SUPPORT_MAIL"
                                      << "help@tivora.example" << true;
        QTest::newRow("support mail without @") << "TIVORA_SUPPORT_MAIL"
                                                << "help" << false;
        QTest::newRow("support mail with a query") << "TIVORA_SUPPORT_MAIL"
                                                   << "a@b.c?cc=x@y.z" << false;
    }

    void storeLinksFromTheEnvironment()
    {
        QFETCH(QString, variable);
        QFETCH(QString, value);
        QFETCH(bool, accepted);
        // The environment starts empty and holds only the one variable, so every other address
        // keeps its default.
        QProcessEnvironment environment;
        environment.insert(variable, value);
        QString error;
        const QXStoreLinks links = QXStoreLinks::fromEnvironment(environment, &error);
        QCOMPARE(error.isEmpty(), accepted);
        if (!accepted) {
            QVERIFY(error.startsWith(variable));
            return;
        }
        if (variable == u"TIVORA_STORE_ID") {
            QCOMPARE(links.applicationID, value);
            // Worked example: ID 1234567890 is placed after 'id' in the default review address,
            // followed by action=write-review.
            QCOMPARE(links.reviewPageUrl(),
                QUrl(QStringLiteral("https://apps.apple.com/app/id1234567890?action=write-review")));
        } else if (variable == u"TIVORA_STORE_REVIEW_URL") {
            // The %1 in the given review address is filled with the default application ID.
            QCOMPARE(links.reviewPageUrl(), QUrl(QStringLiteral("https://store.example/0000000000/review")));
        } else if (variable == u"TIVORA_PRIVACY_URL") {
            QCOMPARE(links.privacyPolicyUrl(), QUrl(value));
        } else {
            QCOMPARE(links.supportAddress, value);
        }
    }
};

// A full GUI application is needed: the tests show windows and use the clipboard.
QTEST_MAIN(AboutTest)
#include "tst_about.moc"
