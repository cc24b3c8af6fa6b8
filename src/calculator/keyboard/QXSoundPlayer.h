#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>

class QSoundEffect;

/// Plays the key clicks. A sound type names one of the platform's system sounds, which here are short clicks
/// synthesised at build time (":/sounds/click_<id>.wav"). Playing never blocks and never fails: without an audio
/// device the effects stay silent.
class QXSoundPlayer : public QObject
{
    Q_OBJECT
public:
    explicit QXSoundPlayer(QObject *parent = nullptr);
    ~QXSoundPlayer() override;

    /// The system sound of a sound type: 0 none, 1 → 1057, 2 → 1072, 3 → 1104, 4 → 1113, 100 and 101 none, any
    /// other 1057. 0 stands for none.
    [[nodiscard]] static int systemSoundForType(int type);
    /// The click file of a system sound.
    [[nodiscard]] static QUrl urlForSystemSound(int soundId);

    /// Plays the system sound of `type` at once.
    void play(int type);
    /// Stops and releases the file playing, then plays `url` once it has loaded without error.
    void playAudioForURL(const QUrl &url);
    /// Loads the click of each type ahead, so the first key press sounds without delay.
    void prepare();

    /// Where played system sounds go instead of the speakers (tests record them); null restores the speakers.
    void setSink(std::function<void(int soundId)> sink) { m_sink = std::move(sink); }

private:
    QSoundEffect *effectFor(int soundId);

    std::function<void(int)> m_sink;
    QHash<int, QSoundEffect *> m_effects;
    QPointer<QSoundEffect> m_audioPlayer;
};
