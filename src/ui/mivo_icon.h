#pragma once

namespace mivo {

// The glyphs of the icon font MivoIcons, by code point (Tabler Icons; the names are Tabler's).
// Glyphs that point one way along the line follow the text direction: those the font holds in
// both directions (chevrons, arrows) are picked by it, the others are mirrored (mivoIconMirrors).
// Symmetric and media glyphs (play) stay as they are.
enum class MivoIcon : char32_t {
    alertCircle = 0xEA05,
    alignLeft = 0xEA09,
    arrowLeft = 0xEA19,
    arrowRight = 0xEA1F,
    award = 0xEA2C,
    book = 0xEA39,
    bookmark = 0xEA3A,
    bulb = 0xEA51,
    calendar = 0xEA53,
    chartBar = 0xEA59,
    check = 0xEA5E,
    chevronDown = 0xEA5F,
    chevronLeft = 0xEA60,
    chevronRight = 0xEA61,
    chevronUp = 0xEA62,
    circleCheck = 0xEA67,
    circleX = 0xEA6A,
    circle = 0xEA6B,
    deviceMobile = 0xEA8A,
    download = 0xEA96,
    flag = 0xEAA6,
    home = 0xEAC1,
    infoCircle = 0xEAC5,
    lockOpen = 0xEAE1,
    lock = 0xEAE2,
    microphone = 0xEAF0,
    minus = 0xEAF2,
    pencil = 0xEB04,
    plus = 0xEB0B,
    refresh = 0xEB13,
    search = 0xEB1C,
    send = 0xEB1E,
    squareCheck = 0xEB28,
    square = 0xEB2C,
    trash = 0xEB41,
    user = 0xEB4D,
    world = 0xEB54,
    x = 0xEB55,
    zoomIn = 0xEB56,
    zoomOut = 0xEB57,
    listCheck = 0xEB6A,
    list = 0xEB6B,
    note = 0xEB6D,
    logout = 0xEBA8,
    language = 0xEBBE,
    typography = 0xEBC5,
    history = 0xEBEA,
    flame = 0xEC2C,
    school = 0xECF7,
    bookmarks = 0xED08,
    crown = 0xED12,
    cloudOff = 0xED3E,
    playerPlay = 0xED46,
    playerSkipForward = 0xED49,
    reportAnalytics = 0xEECB,
    highlight = 0xEF3F,
    circleDot = 0xEFB1,
    books = 0xEFF2,
    rosetteDiscountCheck = 0xF1F8,
    bookmarkFilled = 0xFA88,
    fileTypePdf = 0xFB10,
    shoppingCartPlus = 0xFB65,
};

// Whether the glyph carries a direction the font holds no mirror of, so that it is mirrored in a
// right-to-left interface: lists and checklists (marks at the start of the lines), the skip mark
// of a lesson path (forward along the path), sending and leaving.
constexpr bool mivoIconMirrors(MivoIcon icon) {
    switch (icon) {
    case MivoIcon::list:
    case MivoIcon::listCheck:
    case MivoIcon::playerSkipForward:
    case MivoIcon::send:
    case MivoIcon::logout:
        return true;
    default:
        return false;
    }
}

// Every glyph of the icon font, for the gallery and the check of the font asset.
inline constexpr MivoIcon allMivoIcons[] = {
    MivoIcon::alertCircle,
    MivoIcon::alignLeft,
    MivoIcon::arrowLeft,
    MivoIcon::arrowRight,
    MivoIcon::award,
    MivoIcon::book,
    MivoIcon::bookmark,
    MivoIcon::bulb,
    MivoIcon::calendar,
    MivoIcon::chartBar,
    MivoIcon::check,
    MivoIcon::chevronDown,
    MivoIcon::chevronLeft,
    MivoIcon::chevronRight,
    MivoIcon::chevronUp,
    MivoIcon::circleCheck,
    MivoIcon::circleX,
    MivoIcon::circle,
    MivoIcon::deviceMobile,
    MivoIcon::download,
    MivoIcon::flag,
    MivoIcon::home,
    MivoIcon::infoCircle,
    MivoIcon::lockOpen,
    MivoIcon::lock,
    MivoIcon::microphone,
    MivoIcon::minus,
    MivoIcon::pencil,
    MivoIcon::plus,
    MivoIcon::refresh,
    MivoIcon::search,
    MivoIcon::send,
    MivoIcon::squareCheck,
    MivoIcon::square,
    MivoIcon::trash,
    MivoIcon::user,
    MivoIcon::world,
    MivoIcon::x,
    MivoIcon::zoomIn,
    MivoIcon::zoomOut,
    MivoIcon::listCheck,
    MivoIcon::list,
    MivoIcon::note,
    MivoIcon::logout,
    MivoIcon::language,
    MivoIcon::typography,
    MivoIcon::history,
    MivoIcon::flame,
    MivoIcon::school,
    MivoIcon::bookmarks,
    MivoIcon::crown,
    MivoIcon::cloudOff,
    MivoIcon::playerPlay,
    MivoIcon::playerSkipForward,
    MivoIcon::reportAnalytics,
    MivoIcon::highlight,
    MivoIcon::circleDot,
    MivoIcon::books,
    MivoIcon::rosetteDiscountCheck,
    MivoIcon::bookmarkFilled,
    MivoIcon::fileTypePdf,
    MivoIcon::shoppingCartPlus,
};

} // namespace mivo
