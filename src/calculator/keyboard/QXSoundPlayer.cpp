/*
 * Turns a sound type into a system sound id and plays that id's click file. Each id has one
 * QSoundEffect, made on first use and owned by the player. A sink set by tests receives the ids
 * instead. A separate, replaceable effect plays arbitrary URLs once they have loaded.
 */
#include "QXSoundPlayer.h"

#include <QSoundEffect>

QXSoundPlayer::QXSoundPlayer(QObject *parent) : QObject(parent) { }

QXSoundPlayer::~QXSoundPlayer() = default;

int QXSoundPlayer::systemSoundForType(int type)
{
    switch (type) {
    case 0:
    case 100:
    case 101:
        return 0;
    case 1:
        return 1057;
    case 2:
        return 1072;
    case 3:
        return 1104;
    case 4:
        return 1113;
    default:
        return 1057;
    }
}

QUrl QXSoundPlayer::urlForSystemSound(int soundId)
{
    return QUrl(QStringLiteral("qrc:/sounds/click_%1.wav").arg(soundId));
}

QSoundEffect *QXSoundPlayer::effectFor(int soundId)
{
    // The reference lets a first lookup insert a null entry and fill it in place.
    QSoundEffect *&effect = m_effects[soundId];
    if (!effect) {
        effect = new QSoundEffect(this);
        effect->setSource(urlForSystemSound(soundId));
        effect->setVolume(0.5f);
    }
    return effect;
}

void QXSoundPlayer::play(int type)
{
    const int soundId = systemSoundForType(type);
    // Id 0 means silence, so nothing is created or sent to the sink.
    if (soundId == 0)
        return;
    if (m_sink) {
        m_sink(soundId);
        return;
    }
    QSoundEffect *effect = effectFor(soundId);
    // A click still sounding from the key before is cut short rather than queued.
    effect->stop();
    effect->play();
}

void QXSoundPlayer::playAudioForURL(const QUrl &url)
{
    if (m_audioPlayer) {
        m_audioPlayer->stop();
        m_audioPlayer->deleteLater();
    }
    auto *player = new QSoundEffect(this);
    m_audioPlayer = player;
    // Playing waits for the Ready status, so a file that fails to load never plays.
    connect(player, &QSoundEffect::statusChanged, player, [player] {
        if (player->status() == QSoundEffect::Ready)
            player->play();
    });
    player->setSource(url);
}

void QXSoundPlayer::prepare()
{
    if (m_sink)
        return;
    for (const int type : {1, 2, 3, 4})
        effectFor(systemSoundForType(type));
}
