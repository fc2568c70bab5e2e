#include "core/Defaults.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QMutexLocker>
#include <QSaveFile>
#include <QStandardPaths>
#include <QThreadPool>
#include <QUrl>

#include <map>

// Writes the store's file off the caller's thread. One worker thread keeps the writes in order,
// and each write takes the newest snapshot, so a burst of changes costs one or two writes.
class DefaultsWriter
{
public:
    explicit DefaultsWriter(const QString &path)
        : m_path(path)
    {
        m_pool.setMaxThreadCount(1);
        m_pool.setExpiryTimeout(2000);
    }

    ~DefaultsWriter() { m_pool.waitForDone(); }

    void write(QByteArray bytes)
    {
        {
            QMutexLocker locker(&m_mutex);
            m_pending = std::move(bytes);
        }
        m_pool.start([this] {
            std::optional<QByteArray> bytes;
            std::function<void()> beforeWrite;
            {
                QMutexLocker locker(&m_mutex);
                bytes.swap(m_pending);
                beforeWrite = m_beforeWrite;
            }
            if (!bytes)
                return;
            if (beforeWrite)
                beforeWrite();
            writeFile(*bytes);
        });
    }

    void flush() { m_pool.waitForDone(); }

    // Runs `task` on the writer's thread after every write asked for before it.
    void after(std::function<void()> task) { m_pool.start(std::move(task)); }

    void setBeforeWrite(std::function<void()> hook)
    {
        QMutexLocker locker(&m_mutex);
        m_beforeWrite = std::move(hook);
    }

private:
    void writeFile(const QByteArray &bytes)
    {
        const QFileInfo info(m_path);
        QDir().mkpath(info.absolutePath());
        QFile::setPermissions(info.absolutePath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QSaveFile file(m_path);
        if (!file.open(QIODevice::WriteOnly))
            return;
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        file.write(bytes);
        file.commit();
    }

    QString m_path;
    QMutex m_mutex;
    std::optional<QByteArray> m_pending;
    std::function<void()> m_beforeWrite;
    QThreadPool m_pool;
};

namespace {

QString configRoot()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

// The suite is an identifier, not a path: it names exactly one folder under the config root.
QString folderForSuite(const QString &suite)
{
    QString folder = QString::fromLatin1(QUrl::toPercentEncoding(suite));
    if (folder.isEmpty() || folder == QLatin1String(".") || folder == QLatin1String(".."))
        folder.replace(QLatin1Char('.'), QLatin1String("%2E")).prepend(QLatin1String("_"));
    return folder;
}

QJsonObject readObject(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // A damaged file reads as empty rather than stopping the application; the next write
    // replaces it.
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    return document.isObject() ? document.object() : QJsonObject();
}

} // namespace

Defaults::Defaults(const QString &filePath, QObject *parent)
    : QObject(parent)
    , m_path(filePath)
    , m_writer(std::make_unique<DefaultsWriter>(filePath))
{
    load();
}

Defaults::~Defaults()
{
    // Pending writes and their `whenWritten` answers run while the store is still whole.
    m_writer->flush();
}

namespace {

// The shared stores may be first used from a worker thread (a translated text in a background
// task): they belong to the main thread all the same, which outlives any worker.
void adoptByMainThread(Defaults &store)
{
    if (QCoreApplication *app = QCoreApplication::instance())
        store.moveToThread(app->thread());
}

} // namespace

Defaults &Defaults::standard()
{
    static Defaults store(configRoot() + QLatin1String("/Orbel/defaults.json"));
    static const bool adopted = (adoptByMainThread(store), true);
    Q_UNUSED(adopted);
    return store;
}

Defaults &Defaults::group(const QString &suite)
{
    static QMutex mutex;
    static std::map<QString, std::unique_ptr<Defaults>> stores;
    QMutexLocker locker(&mutex);
    auto &store = stores[suite];
    if (!store) {
        store = std::make_unique<Defaults>(configRoot() + QLatin1Char('/') + folderForSuite(suite) + QLatin1String("/defaults.json"));
        adoptByMainThread(*store);
    }
    return *store;
}

void Defaults::load()
{
    const QJsonObject values = readObject(m_path);
    QMutexLocker locker(&m_mutex);
    m_values = values;
}

QJsonValue Defaults::value(const QString &key) const
{
    QMutexLocker locker(&m_mutex);
    return m_values.value(key);
}

void Defaults::setValue(const QString &key, const QJsonValue &value)
{
    if (value.isUndefined() || value.isNull()) {
        remove(key);
        return;
    }
    {
        QMutexLocker locker(&m_mutex);
        m_values.insert(key, value);
        scheduleWrite();
    }
    emit changed(key);
}

void Defaults::remove(const QString &key)
{
    {
        QMutexLocker locker(&m_mutex);
        if (!m_values.contains(key))
            return;
        m_values.remove(key);
        scheduleWrite();
    }
    emit changed(key);
}

bool Defaults::contains(const QString &key) const
{
    QMutexLocker locker(&m_mutex);
    return m_values.contains(key);
}

QStringList Defaults::keys() const
{
    QMutexLocker locker(&m_mutex);
    return m_values.keys();
}

std::optional<QString> Defaults::string(const QString &key) const
{
    const QJsonValue v = value(key);
    return v.isString() ? std::optional<QString>(v.toString()) : std::nullopt;
}

std::optional<bool> Defaults::boolean(const QString &key) const
{
    const QJsonValue v = value(key);
    return v.isBool() ? std::optional<bool>(v.toBool()) : std::nullopt;
}

std::optional<double> Defaults::number(const QString &key) const
{
    const QJsonValue v = value(key);
    return v.isDouble() ? std::optional<double>(v.toDouble()) : std::nullopt;
}

std::optional<QByteArray> Defaults::data(const QString &key) const
{
    const QJsonValue v = value(key);
    if (!v.isString())
        return std::nullopt;
    const auto decoded = QByteArray::fromBase64Encoding(v.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return decoded.decoded;
}

void Defaults::setData(const QString &key, const QByteArray &bytes)
{
    setValue(key, QString::fromLatin1(bytes.toBase64()));
}

void Defaults::reload()
{
    const QJsonObject fresh = readObject(m_path);
    QStringList differing;
    {
        QMutexLocker locker(&m_mutex);
        for (auto it = fresh.constBegin(); it != fresh.constEnd(); ++it) {
            if (m_values.value(it.key()) != it.value())
                differing.append(it.key());
        }
        for (auto it = m_values.constBegin(); it != m_values.constEnd(); ++it) {
            if (!fresh.contains(it.key()))
                differing.append(it.key());
        }
        m_values = fresh;
    }
    for (const QString &key : differing)
        emit changed(key);
}

void Defaults::flush()
{
    m_writer->flush();
}

void Defaults::whenWritten(QObject *context, std::function<void()> done)
{
    quint64 ticket;
    {
        QMutexLocker locker(&m_mutex);
        ticket = ++m_tickets;
    }
    // One writer thread takes its tasks in order, so this one runs after the writes before it.
    // The answer crosses threads through a queued signal, which Qt drops for a receiver that is gone.
    // An answer already queued when the connection goes is still delivered: answer once.
    auto connection = std::make_shared<QMetaObject::Connection>();
    auto answered = std::make_shared<bool>(false);
    *connection = connect(this, &Defaults::writtenUpTo, context, [connection, answered, ticket, done = std::move(done)](quint64 reached) {
        if (reached < ticket || *answered)
            return;
        *answered = true;
        QObject::disconnect(*connection);
        done();
    }, Qt::QueuedConnection);
    m_writer->after([this, ticket] { emit writtenUpTo(ticket, QPrivateSignal()); });
}

void Defaults::setBeforeWriteForTesting(std::function<void()> hook)
{
    m_writer->setBeforeWrite(std::move(hook));
}

// Called with m_mutex held, so snapshots reach the writer in the order of the changes.
void Defaults::scheduleWrite()
{
    m_writer->write(QJsonDocument(m_values).toJson(QJsonDocument::Indented));
}
