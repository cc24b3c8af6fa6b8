#pragma once

#include "QXStoreLinks.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>

class QXLinkOpener;
class QXUserDefaults;

/// The review prompt: counts the application's returns to the foreground (the cold launch is not one) and,
/// at set counts, asks the user to rate the product in the store.
///
/// A user is asked after 10 returns. The dialog's later button moves the second and last request to 20
/// further returns, where the cancel button reads "no, thanks"; OK on either prompt, or either answer on the
/// second, ends the prompting for good. The counters and the answers live in the user defaults, so they
/// survive restarts. Main thread only.
///
/// What the platform does is passed in: a presenter that shows the dialog over the top screen, a runner for
/// the one-second delay, a clock for the timed use periods, and the link opener and store links for rating.
class QXRateHelper : public QObject
{
    Q_OBJECT
public:
    static inline const QString kUseTimeKey = QStringLiteral("qx_rate_usetime");
    static inline const QString kOpenTimeKey = QStringLiteral("qx_rate_opentime");
    static inline const QString kLastRemindKey = QStringLiteral("qx_rate_last_remind");
    /// "%1" is the product's store identifier.
    static inline const QString kRatedKeyFormat = QStringLiteral("qx_rate_rated_%1");

    static constexpr int kOpenTimeForFirstRemind = 10;
    static constexpr int kOpenTimeForLastRemind = 20;
    static constexpr double kRemindTime = 10.0; ///< minutes of use
    static constexpr std::chrono::milliseconds kPromptDelay {1000};

    /// The dialog of one prompt.
    struct Prompt {
        QString title;
        QString message;
        QString okTitle;
        QString cancelTitle; ///< the later button on the first prompt, the no-thanks button on the second
        bool lastRemind = false;
    };
    /// Shows `prompt` over the top screen and later calls `completion` once, with true for OK and false for
    /// cancel. Returns false when there is no screen to show it on (`completion` is then never called).
    using Presenter = std::function<bool(const Prompt &prompt, std::function<void(bool accepted)> completion)>;
    /// Runs `task` once after `delay` on the main thread.
    using DelayedRunner = std::function<void(std::chrono::milliseconds delay, std::function<void()> task)>;

    explicit QXRateHelper(QXUserDefaults &defaults, QObject *parent = nullptr);
    ~QXRateHelper() override;

    static QXRateHelper *share();
    static void setShare(QXRateHelper *instance);

    /// Sets the product's identifier and loads the stored state, or stores the current one when nothing is
    /// stored under this product's key yet.
    void initWithApplicationID(const QString &applicationID);

    void addOpenTime();
    void beginTiming();
    /// Adds the minutes since beginTiming() to the use time.
    void endTiming();
    void clearUseTime();
    void clearOpenTime();
    /// The first prompt was answered with its later button.
    void afterFirstPrompt();
    /// No prompt any more.
    void setRated();

    /// Decides whether to prompt, by the number of returns (`byOpenTime`) or by the minutes of use. To prompt,
    /// rateViewWillShow() is emitted and the dialog follows one second later. Nothing happens once rated, or
    /// while a prompt is already on its way or on screen.
    void show(bool byOpenTime,
        const QString &title,
        const QString &message,
        const QString &okButtonTitle,
        const QString &laterButtonTitle,
        const QString &rejectButtonTitle);
    /// Resets both counters and presents the dialog of the pending prompt.
    void showRateMe();
    /// Opens the store's review page of the product (its store page when that cannot be opened) and ends the
    /// prompting.
    void rate();

    void setPresenter(Presenter presenter) { m_presenter = std::move(presenter); }
    void setDelayedRunner(DelayedRunner runner) { m_delayedRunner = std::move(runner); }
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }
    void setLinkOpener(QXLinkOpener *linkOpener) { m_linkOpener = linkOpener; }
    void setStoreLinks(const QXStoreLinks &links) { m_storeLinks = links; }

    [[nodiscard]] bool rated() const { return m_rated; }
    [[nodiscard]] float useTime() const { return m_useTime; }
    [[nodiscard]] double openTime() const { return m_openTime; }
    [[nodiscard]] bool isLastRemind() const { return m_isLastRemind; }
    [[nodiscard]] QString applicationID() const { return m_applicationID; }
    [[nodiscard]] QString rateKey() const { return m_rateKey; }
    /// A prompt was decided and its dialog is not closed yet.
    [[nodiscard]] bool promptPending() const { return m_promptPending; }

signals:
    /// A prompt is about to be shown: screens put away what would cover it (the main screen its keyboard).
    void rateViewWillShow();

private:
    void saveOpenTime();
    void saveUseTime();
    void promptFinished(bool accepted, bool lastRemind);

    QXUserDefaults &m_defaults;
    Presenter m_presenter;
    DelayedRunner m_delayedRunner;
    std::function<QDateTime()> m_clock;
    QXLinkOpener *m_linkOpener = nullptr;
    QXStoreLinks m_storeLinks = QXStoreLinks::defaults();

    QDateTime m_beginTime;
    QDateTime m_endTime;
    bool m_rated = false;
    float m_useTime = 0.0f;
    double m_openTime = 0.0;
    bool m_isLastRemind = false;
    QString m_rateKey;
    QString m_applicationID;
    Prompt m_prompt;
    QString m_laterButtonTitle;
    QString m_rejectButtonTitle;
    bool m_promptPending = false;
};
