/*
 * Builds the fixed list of record styles and answers lookups in it. Each call of all() makes new
 * values with texts translated at that moment, so named() and the catalogue keep no style that a
 * language change could leave stale. The accessors flatten the variant `kind` for QML. The
 * catalogue object listens to the settings and turns a changed key into the notifications that
 * make bindings read again.
 */
#include "nowplaying/VinylStyle.h"

#include "core/Defaults.h"
#include "core/Translation.h"

#include <QFile>
#include <QHashFunctions>
#include <QJSEngine>

namespace {

const QString vinylKey = QStringLiteral("vinyl");
const QString languageKey = QStringLiteral("language");

// The label ratio 0.37 is the same for each photographed disc. The literals are decoded as UTF-8
// because names such as "Zèbre" hold accents.
VinylStyle imageStyle(const char *id, const char *name, const char *description, const char *file,
                      double width, double height, double x, double y, double r, bool plain = false)
{
    return {QString::fromUtf8(id), translate(QString::fromUtf8(name)), translate(QString::fromUtf8(description)),
            VinylStyle::Image{QString::fromUtf8(file), width, height, x, y, r, 0.37, plain}};
}

// A geometry field that image and cassette styles both have; zero for the artwork style.
template <typename T>
T shared(const VinylStyle::Kind &kind, T VinylStyle::Image::*image, T VinylStyle::Cassette::*cassette)
{
    // get_if gives null when another kind is held, where std::get would throw, so the artwork
    // style falls through to the zero value.
    if (const auto *i = std::get_if<VinylStyle::Image>(&kind))
        return i->*image;
    if (const auto *c = std::get_if<VinylStyle::Cassette>(&kind))
        return c->*cassette;
    return T{};
}

// A field of the cassette alone; zero for the other kinds.
template <typename T>
T ofCassette(const VinylStyle::Kind &kind, T VinylStyle::Cassette::*field)
{
    const auto *c = std::get_if<VinylStyle::Cassette>(&kind);
    return c ? c->*field : T{};
}

} // namespace

QList<VinylStyle> VinylStyle::all()
{
    // With r = 760 the drawn square is 1520 image pixels wide, so the image, 1470 wide and centred
    // on x = 735, fits with 25 pixels to spare at either side.
    VinylStyle::Cassette tape{QStringLiteral("tape"), 1470, 1070, 735, 538.5, 760,
                              QStringLiteral("gear"), 1274, 1234, 632, 616, 543,
                              {VinylHub{451, 499.5, 98}, VinylHub{1015, 500.5, 98}}};
    // "classic" has to stay first: named() falls back to the first entry. The ids are what the
    // setting stores, so renaming one would send those who chose it back to that fallback.
    return {
        imageStyle("classic", "Classique", "Noir profond", "default", 1000, 1000, 499.4, 498.9, 473, true),
        imageStyle("white", "Blanc", "Blanc nacré", "default-white", 1254, 1254, 625, 619.7, 598, true),
        VinylStyle{QStringLiteral("artwork"), translate(QStringLiteral("Pochette")),
                   translate(QStringLiteral("La pochette de l'album en écoute")), VinylStyle::Artwork{}},
        imageStyle("zebra", "Zèbre", "Éclaboussures noir et blanc", "zebra", 1000, 1000, 499.7, 495.4, 478),
        imageStyle("ice-ocean", "Océan glacé", "Marbré bleu et blanc", "ice-ocean", 1254, 1254, 625.9, 620.6, 599),
        imageStyle("crimson", "Cramoisi", "Rouge éclaboussé d'orange", "crimson", 1269, 1240, 632, 611.4, 600.7),
        imageStyle("hot-pink", "Rose vif", "Rose, noir et blanc marbrés", "hot-pink", 1254, 1254, 626, 618.7, 600.1),
        imageStyle("nebula", "Nébuleuse", "Violet et argent orageux", "nebula", 1263, 1246, 629, 618.4, 602.3),
        VinylStyle{QStringLiteral("tape"), translate(QStringLiteral("Cassette")),
                   translate(QStringLiteral("TDK SA-X · bobines qui tournent")), std::move(tape)},
    };
}

VinylStyle VinylStyle::named(const QString &id)
{
    // Without this mapping, a stored "gear" would match no entry and show the first style instead
    // of the cassette.
    const QString wanted = id == QLatin1String("gear") ? QStringLiteral("tape") : id;
    const QList<VinylStyle> styles = all();
    for (const VinylStyle &style : styles) {
        if (style.id == wanted)
            return style;
    }
    return styles.first();
}

QString VinylStyle::kindName() const
{
    // The numbers follow the order of the alternatives in Kind, so reordering the variant means
    // changing these cases too.
    switch (kind.index()) {
    case 0:
        return QStringLiteral("image");
    case 1:
        return QStringLiteral("artwork");
    default:
        return QStringLiteral("cassette");
    }
}

QString VinylStyle::file() const { return shared(kind, &Image::file, &Cassette::file); }
double VinylStyle::width() const { return shared(kind, &Image::width, &Cassette::width); }
double VinylStyle::height() const { return shared(kind, &Image::height, &Cassette::height); }
double VinylStyle::x() const { return shared(kind, &Image::x, &Cassette::x); }
double VinylStyle::y() const { return shared(kind, &Image::y, &Cassette::y); }
double VinylStyle::r() const { return shared(kind, &Image::r, &Cassette::r); }
QString VinylStyle::gear() const { return ofCassette(kind, &Cassette::gear); }
double VinylStyle::gearW() const { return ofCassette(kind, &Cassette::gearW); }
double VinylStyle::gearH() const { return ofCassette(kind, &Cassette::gearH); }
double VinylStyle::gearX() const { return ofCassette(kind, &Cassette::gearX); }
double VinylStyle::gearY() const { return ofCassette(kind, &Cassette::gearY); }
double VinylStyle::gearR() const { return ofCassette(kind, &Cassette::gearR); }

double VinylStyle::label() const
{
    const auto *image = std::get_if<Image>(&kind);
    return image ? image->label : 0;
}

bool VinylStyle::plain() const
{
    const auto *image = std::get_if<Image>(&kind);
    return image && image->plain;
}

double VinylStyle::middle() const
{
    // Both terms are fractions of the disc, so 0.37 + 0.03 = 0.40: the turning part reaches 0.03
    // of the radius past the label, half of the 0.06 ring.
    return plain() ? label() + 0.03 : 0;
}

QVariantList VinylStyle::hubList() const
{
    QVariantList list;
    if (const auto *c = std::get_if<Cassette>(&kind)) {
        for (const VinylHub &hub : c->hubs)
            list.append(QVariant::fromValue(hub));
    }
    return list;
}

// Mixes in the same fields that equality compares, so equal styles hash alike. A field added to a
// kind but left out here would keep that true and only cause more collisions.
size_t qHash(const VinylStyle &style, size_t seed) noexcept
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, style.id);
    seed = combine(seed, style.name);
    seed = combine(seed, style.description);
    seed = combine(seed, style.kind.index());
    // An artwork style has no branch because it has no fields; the index mixed in above already
    // tells its kind apart.
    std::visit(
        [&](const auto &kind) {
            using T = std::decay_t<decltype(kind)>;
            if constexpr (std::is_same_v<T, VinylStyle::Image>) {
                for (double v : {kind.width, kind.height, kind.x, kind.y, kind.r, kind.label})
                    seed = combine(seed, v);
                seed = combine(seed, kind.file);
                seed = combine(seed, kind.plain);
            } else if constexpr (std::is_same_v<T, VinylStyle::Cassette>) {
                for (double v : {kind.width, kind.height, kind.x, kind.y, kind.r, kind.gearW, kind.gearH,
                                 kind.gearX, kind.gearY, kind.gearR})
                    seed = combine(seed, v);
                seed = combine(seed, kind.file);
                seed = combine(seed, kind.gear);
                // Hubs are mixed in list order, and equality of the lists depends on that order as
                // well.
                for (const VinylHub &hub : kind.hubs) {
                    seed = combine(seed, hub.x);
                    seed = combine(seed, hub.y);
                    seed = combine(seed, hub.r);
                }
            }
        },
        style.kind);
    return seed;
}

VinylStyleCatalogue::VinylStyleCatalogue(QObject *parent)
    : QObject(parent)
{
    // A new language alters the texts of the whole list and of the chosen style, so both are
    // announced; a new "vinyl" value only alters which one is chosen. Passing `this` as context
    // ends the connection with the object.
    connect(&Defaults::standard(), &Defaults::changed, this, [this](const QString &key) {
        if (key == languageKey) {
            emit allChanged();
            emit chosenChanged();
        } else if (key == vinylKey) {
            emit chosenChanged();
        }
    });
}

VinylStyleCatalogue *VinylStyleCatalogue::create(QQmlEngine *, QJSEngine *)
{
    static VinylStyleCatalogue *catalogue = new VinylStyleCatalogue;
    // An engine may otherwise take ownership of the singleton it is handed and delete it, leaving
    // the static pointer dangling for the next engine that asks.
    QJSEngine::setObjectOwnership(catalogue, QJSEngine::CppOwnership);
    return catalogue;
}

QVariantList VinylStyleCatalogue::allList() const
{
    QVariantList list;
    for (const VinylStyle &style : VinylStyle::all())
        list.append(QVariant::fromValue(style));
    return list;
}

VinylStyle VinylStyleCatalogue::chosen() const
{
    // A setting that was never stored becomes "classic" here, while a stored id that matches
    // nothing gets there through the fallback in named().
    return VinylStyle::named(Defaults::standard().string(vinylKey).value_or(QStringLiteral("classic")));
}

QUrl VinylStyleCatalogue::artworkPreview()
{
    return image(QStringLiteral("artwork-preview.jpg"));
}

QUrl VinylStyleCatalogue::image(const QString &file)
{
    // The artwork style has no file; without this check its empty name would be looked up as
    // ".png".
    if (file.isEmpty())
        return {};
    // A name with a dot keeps its own extension, as "artwork-preview.jpg" does, while "zebra"
    // becomes "zebra.png".
    const QString name = file.contains(QLatin1Char('.')) ? file : file + QStringLiteral(".png");
    const QString path = QStringLiteral(":/images/") + name;
    // QFile takes the ":/images/zebra.png" form but a URL needs the scheme, hence the prefix that
    // gives "qrc:/images/zebra.png".
    return QFile::exists(path) ? QUrl(QStringLiteral("qrc") + path) : QUrl();
}
