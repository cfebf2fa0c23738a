/*
 * Keeps one current text per notice topic and logs only changes of state. raise logs a warning and
 * emits changed only when the text differs; clear logs and emits only when the topic was raised.
 * categoryOf maps each topic to its logging category.
 */
#include "operator_notices.h"

namespace platterix {

// Each category is defined as a function that returns it, which is why the table below holds
// function pointers.
Q_LOGGING_CATEGORY(lcLock, "platterix.lock")
Q_LOGGING_CATEGORY(lcSound, "platterix.sound")
Q_LOGGING_CATEGORY(lcPassword, "platterix.password")
Q_LOGGING_CATEGORY(lcDrives, "platterix.drives")
Q_LOGGING_CATEGORY(lcFiles, "platterix.files")

namespace {

const QLoggingCategory& categoryOf(NoticeTopic topic) {
    // Indexed by NoticeTopic.
    static const std::array<const QLoggingCategory& (*)(), kNoticeTopicCount> categories = {
        &lcLock, &lcSound, &lcPassword, &lcDrives, &lcFiles, &lcFiles, &lcFiles, &lcFiles, &lcFiles, &lcFiles,
        &lcFiles, &lcSound,
    };
    return categories[static_cast<int>(topic)]();
}

}  // namespace

void OperatorNotices::raise(NoticeTopic topic, const QString& text) {
    QString& current = texts_[index(topic)];
    // Empty text is ignored, because empty marks a topic as not raised.
    if (current == text || text.isEmpty()) return;
    current = text;
    qCWarning(categoryOf(topic)).noquote() << text;
    emit changed();
}

void OperatorNotices::clear(NoticeTopic topic, const QString& resolvedText) {
    QString& current = texts_[index(topic)];
    if (current.isEmpty()) return;
    current.clear();
    if (!resolvedText.isEmpty()) qCInfo(categoryOf(topic)).noquote() << resolvedText;
    emit changed();
}

QStringList OperatorNotices::lines() const {
    QStringList raised;
    for (const QString& text : texts_) {
        if (!text.isEmpty()) raised << text;
    }
    return raised;
}

}  // namespace platterix
