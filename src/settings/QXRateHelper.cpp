/*
 * Keeps the review-prompt state in the user defaults (the rated flag, the counted returns, the
 * minutes of use, and whether the last reminder is due) and decides when to prompt. show() checks
 * the thresholds and schedules showRateMe() through the delayed runner. showRateMe() resets both
 * counters and hands the dialog to the presenter, and the answer is turned into rate(),
 * afterFirstPrompt() or setRated(). Until initWithApplicationID has run, the rated key is empty
 * and setRated() keeps the flag in memory only.
 */
#include "QXRateHelper.h"

#include "QXLinkOpener.h"
#include "QXUserDefaults.h"

#include <QPointer>
#include <QTimer>

namespace
{
QXRateHelper *s_shared = nullptr;
} // namespace

QXRateHelper::QXRateHelper(QXUserDefaults &defaults, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_delayedRunner([this](std::chrono::milliseconds delay, std::function<void()> task) {
        QTimer::singleShot(delay, this, std::move(task));
    })
    , m_clock([] { return QDateTime::currentDateTimeUtc(); })
{
}

QXRateHelper::~QXRateHelper()
{
    if (s_shared == this)
        s_shared = nullptr;
}

QXRateHelper *QXRateHelper::share()
{
    return s_shared;
}

void QXRateHelper::setShare(QXRateHelper *instance)
{
    s_shared = instance;
}

void QXRateHelper::initWithApplicationID(const QString &applicationID)
{
    m_applicationID = applicationID;
    m_rateKey = kRatedKeyFormat.arg(applicationID);
    // When the product's rated key exists, all four values are read back; otherwise the current
    // values are written, so later reads find them.
    if (m_defaults.containsKey(m_rateKey)) {
        m_rated = m_defaults.boolForKey(m_rateKey);
        m_useTime = float(m_defaults.valueForKey(kUseTimeKey, 0.0).toDouble());
        m_openTime = m_defaults.valueForKey(kOpenTimeKey, 0.0).toDouble();
        m_isLastRemind = m_defaults.boolForKey(kLastRemindKey);
        return;
    }
    m_defaults.setValue(m_rateKey, m_rated);
    saveUseTime();
    saveOpenTime();
    m_defaults.setValue(kLastRemindKey, m_isLastRemind);
}

void QXRateHelper::saveOpenTime()
{
    m_defaults.setValue(kOpenTimeKey, m_openTime);
}

void QXRateHelper::saveUseTime()
{
    m_defaults.setValue(kUseTimeKey, double(m_useTime));
}

void QXRateHelper::addOpenTime()
{
    m_openTime += 1.0;
    saveOpenTime();
}

void QXRateHelper::beginTiming()
{
    m_beginTime = m_clock();
}

void QXRateHelper::endTiming()
{
    m_endTime = m_clock();
    if (!m_beginTime.isValid())
        return;
    // msecsTo divided by 60000 gives minutes, so a 90-second period adds 1.5. Clearing the begin
    // time makes a second endTiming() without a new beginTiming() add nothing.
    m_useTime += float(double(m_beginTime.msecsTo(m_endTime)) / 60000.0);
    m_beginTime = QDateTime();
    saveUseTime();
}

void QXRateHelper::clearUseTime()
{
    m_useTime = 0.0f;
    saveUseTime();
}

void QXRateHelper::clearOpenTime()
{
    m_openTime = 0.0;
    saveOpenTime();
}

void QXRateHelper::afterFirstPrompt()
{
    m_isLastRemind = true;
    m_defaults.setValue(kLastRemindKey, true);
}

void QXRateHelper::setRated()
{
    m_rated = true;
    if (!m_rateKey.isEmpty())
        m_defaults.setValue(m_rateKey, true);
}

void QXRateHelper::show(bool byOpenTime,
    const QString &title,
    const QString &message,
    const QString &okButtonTitle,
    const QString &laterButtonTitle,
    const QString &rejectButtonTitle)
{
    // One prompt at a time: two returns within the delay would otherwise stack two dialogs.
    if (m_rated || m_promptPending)
        return;
    m_prompt.title = title;
    m_prompt.message = message;
    m_prompt.okTitle = okButtonTitle;
    m_laterButtonTitle = laterButtonTitle;
    m_rejectButtonTitle = rejectButtonTitle;

    bool prompt = false;
    // With 9 returns and no reminder yet, 9 < 10 and there is no prompt. After the later button
    // the threshold is 20, counted from zero because showRateMe() cleared the counter.
    if (byOpenTime)
        prompt = m_openTime >= (m_isLastRemind ? kOpenTimeForLastRemind : kOpenTimeForFirstRemind);
    else
        prompt = m_useTime >= kRemindTime;
    if (!prompt)
        return;

    m_promptPending = true;
    emit rateViewWillShow();
    m_delayedRunner(kPromptDelay, [this] { showRateMe(); });
}

void QXRateHelper::showRateMe()
{
    clearUseTime();
    clearOpenTime();
    // Rated from the about screen in the meantime: nothing to ask any more.
    if (m_rated) {
        m_promptPending = false;
        return;
    }
    Prompt prompt = m_prompt;
    prompt.lastRemind = m_isLastRemind;
    prompt.cancelTitle = m_isLastRemind ? m_rejectButtonTitle : m_laterButtonTitle;
    m_promptPending = true;
    const QPointer<QXRateHelper> self(this);
    const bool lastRemind = prompt.lastRemind;
    // If the helper is destroyed while the dialog is open, the QPointer makes the completion do
    // nothing. lastRemind is captured so the answer is judged by the prompt that was actually
    // shown.
    const bool shown = m_presenter && m_presenter(prompt, [self, lastRemind](bool accepted) {
        if (self)
            self->promptFinished(accepted, lastRemind);
    });
    // With no presenter, or no screen to show on, the prompt is dropped, but the counters stay
    // cleared, so the next prompt needs a full new count.
    if (!shown)
        m_promptPending = false;
}

void QXRateHelper::promptFinished(bool accepted, bool lastRemind)
{
    m_promptPending = false;
    if (accepted)
        rate();
    else if (!lastRemind)
        afterFirstPrompt();
    else
        setRated();
}

void QXRateHelper::rate()
{
    bool opened = false;
    if (m_linkOpener) {
        opened = m_linkOpener->openUrl(m_storeLinks.reviewPageUrl());
        // No review page to open: the product's store page is the next best place.
        if (!opened)
            m_linkOpener->openUrl(m_storeLinks.productPageUrl());
    }
    setRated();
}
