// The gallery's book covers.

#include "gallery_page.h"
#include "services/network_image_loader.h"
#include "ui/kit/mivo_book_cover.h"

#include <QBoxLayout>

using namespace Qt::StringLiterals;

namespace mivo {

// Lays out a row of sample covers whose inputs differ in script, title length, title size, corner
// radius and whether an author or image address is given.
void GalleryPage::_addBookCovers() {
    QBoxLayout* section = _section(_pick(u"جلد کتاب"_s, u"Book covers"_s));
    QBoxLayout* row = _row(section);
    // The page is the loader's parent and deletes it, so the loader lives as long as the page.
    auto* images = new NetworkImageLoader(this);
    const QList<MivoBookCover::Inputs> covers{
        {.title = u"Svenska för nybörjare"_s, .author = u"Anna Lind"_s},
        {.title = u"شازده کوچولو"_s, .author = u"آنتوان دو سنت‌اگزوپری"_s},
        {.title = u"Grammatik in Bildern"_s, .author = u"Deutsch"_s},
        {.title =
             u"The Long Winter Evenings of a Small Town by the Northern Sea, and Other Stories"_s,
         .author = u"Elin Berg"_s,
         .titleSize = 16},
        {.title = u"abc"_s},
        // An address the loader refuses: the made cover stands in.
        {.coverUrl = u"file:///etc/hosts"_s,
         .images = images,
         .title = u"Norsk grammatikk"_s,
         .radius = 14},
    };
    for (const MivoBookCover::Inputs& inputs : covers) {
        auto* cover = new MivoBookCover(inputs);
        // The cover computes the height that suits a width of 132, and fixing both keeps the row
        // from stretching it.
        cover->setFixedSize(132, cover->heightForWidth(132));
        row->addWidget(cover);
    }
    // Takes up the spare width so that the covers stay together at the row's start.
    row->addStretch();
}

} // namespace mivo
