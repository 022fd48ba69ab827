// The reader page: lays out one EPUB book and talks to the application through the web channel
// object "mivo". The application calls window.__mivoReceive(json, bookAddressOrUndefined), the
// address being where the page fetches the book of "open"; the page answers by posting JSON texts
// through mivo.post.
import './foliate/view.js'
import { EPUB } from './foliate/epub.js'
import { configure, ZipReader, BlobReader } from './foliate/vendor/zip.js'
import * as CFI from './foliate/epubcfi.js'
import { Overlayer } from './foliate/overlayer.js'

// The web engine predates these two; the EPUB module uses them while it reads the package.
const groupInto = (make, add) => (items, keyOf) => {
    const groups = make()
    let index = 0
    for (const item of items) add(groups, keyOf(item, index++), item)
    return groups
}
if (!Object.groupBy)
    Object.groupBy = groupInto(() => Object.create(null), (groups, key, item) => {
        (groups[key] ??= []).push(item)
    })
if (!Map.groupBy)
    Map.groupBy = groupInto(() => new Map(), (groups, key, item) => {
        if (!groups.has(key)) groups.set(key, [])
        groups.get(key).push(item)
    })

const COLORS = { yellow: '#f6c873', green: '#4cc4c4', blue: '#7489da', pink: '#e86a60' }
// Search hits are marked as the PDF reader marks them: an amber fill, not the library's outline
// (the library draws search hits, and only them, with Overlayer.outline).
const SEARCH_FILL = '#eba53b'
Overlayer.outline = rects => Overlayer.highlight(rects, { color: SEARCH_FILL })

// The layout's resize observers may finish their work a frame later, which the engine reports as
// an error ("ResizeObserver loop ..."): nothing is lost by it, so it is not reported.
window.addEventListener('error', event => {
    if (/^ResizeObserver loop/.test(event.message ?? '')) {
        event.preventDefault()
        event.stopImmediatePropagation()
    }
})
const THEMES = {
    dark: { bg: '#1b1917', fg: '#e9e5df', link: '#9fb0f5' },
    sepia: { bg: '#f4ecd8', fg: '#4a3b2a', link: '#8a4b1f' },
    light: { bg: '#ffffff', fg: '#1d1c1a', link: '#2f4fc0' },
}
const FORWARDED_KEYS = new Set(['Escape', 'Home', 'End', ' '])
// With Control or Command held, the reader takes only its own shortcuts from the page; the
// others (copy, select all) keep their usual meaning.
const READER_CHORDS = new Set(['f', '=', '+', '-'])

let channel = null
const post = message => channel?.post(JSON.stringify(message))

const state = {
    view: null,
    opened: false,
    theme: 'dark',
    fontSize: 100,
    bookmarks: [],
    annotations: [],
    drawn: new Map(), // locator -> annotation drawn in the book
    labels: {},
    search: 0, // number of the running search, 0 when none
    popupTarget: null, // { kind: 'selection' | 'highlight', id }
    keyboardFrom: null, // id of the highlight whose mark opened the popup by key
    selection: null,
}

const text = value => (typeof value === 'string' ? value : '')
const clampFontSize = value =>
    Math.min(200, Math.max(70, Number.isFinite(value) ? Math.round(value) : 100))

// ---- Looks ---------------------------------------------------------------------------------

const bookStyles = () => {
    const theme = THEMES[state.theme] ?? THEMES.dark
    return `
    html { font-size: ${state.fontSize}% !important; }
    html, body { background: transparent !important; color: ${theme.fg} !important; }
    body * { color: inherit; background-color: transparent; }
    a:any-link { color: ${theme.link} !important; }
    p, li, blockquote, dd { line-height: 1.7; }
    img, svg { max-width: 100%; }
    ::selection { background: rgba(246, 200, 115, 0.45); }`
}

const applyLooks = () => {
    document.body.className = `theme-${state.theme}`
    document.documentElement.style.background = (THEMES[state.theme] ?? THEMES.dark).bg
    state.view?.renderer?.setStyles?.(bookStyles())
}

const applySettings = message => {
    if (message.theme in THEMES) state.theme = message.theme
    if (message.fontSize != null) state.fontSize = clampFontSize(Number(message.fontSize))
    applyLooks()
}

// ---- Location ------------------------------------------------------------------------------

const chapterOf = (index, range) => text(state.view?.getProgressOf(index, range)?.tocItem?.label)

// The start and end of what is on screen, as point locations.
const visibleBounds = () => {
    const location = state.view?.lastLocation
    if (!location?.cfi) return null
    return { start: CFI.collapse(location.cfi), end: CFI.collapse(location.cfi, true) }
}

const within = (cfi, bounds) => {
    try {
        const point = CFI.collapse(cfi)
        return CFI.compare(point, bounds.start) >= 0 && CFI.compare(point, bounds.end) <= 0
    } catch {
        return false
    }
}

// Where the reader is in the whole book, from 0 to 1: the start of the visible page (the library
// reports the end of it), and 1 on the book's last page.
const progressOf = (location, renderer) => {
    if (renderer?.atEnd === true) return 1
    const fractions = state.view.getSectionFractions?.() ?? []
    const index = location.section?.current
    const from = fractions[index]
    const to = fractions[index + 1]
    if (!Number.isFinite(from) || !Number.isFinite(to) || !renderer)
        return Number.isFinite(location.fraction) ? location.fraction : null
    const { page, pages } = renderer
    const within = renderer.scrolled ? renderer.start / renderer.viewSize
        : pages > 2 ? (page - 1) / (pages - 2) : 0
    const start = from + (Number.isFinite(within) ? within : 0) * (to - from)
    return Math.min(1, Math.max(0, start - Number.EPSILON))
}

const reportLocation = () => {
    const view = state.view
    const location = view?.lastLocation
    if (!state.opened || !location) return
    const bounds = visibleBounds()
    const bookmark = bounds ? state.bookmarks.find(item => within(item.locator, bounds)) : null
    const renderer = view.renderer
    post({
        type: 'relocated',
        cfi: bounds ? bounds.start : '',
        progress: progressOf(location, renderer),
        chapter: text(location.tocItem?.label),
        atStart: renderer?.atStart === true,
        atEnd: renderer?.atEnd === true,
        bookmarkId: bookmark ? bookmark.id : null,
    })
}

// ---- Contents and headings -----------------------------------------------------------------

const contentsOf = (items, depth) => (items ?? []).map(item => ({
    label: text(item.label),
    href: text(item.href),
    depth,
    children: contentsOf(item.subitems, depth + 1),
}))

const findHeadings = async () => {
    const { view } = state
    const items = []
    for (const [index, section] of view.book.sections.entries()) {
        if (!section.createDocument || section.linear === 'no') continue
        let doc
        try {
            doc = await section.createDocument()
        } catch {
            continue
        }
        if (state.view !== view) return
        for (const heading of doc.querySelectorAll('h1, h2, h3')) {
            const title = heading.textContent.replace(/\s+/g, ' ').trim()
            if (!title) continue
            const range = doc.createRange()
            range.selectNodeContents(heading)
            range.collapse(true)
            items.push({ title, cfi: view.getCFI(index, range), level: Number(heading.localName[1]) })
        }
    }
    post({ type: 'headings', items })
}

// ---- Highlights ----------------------------------------------------------------------------

const drawAnnotations = async () => {
    const { view } = state
    if (!view || !state.opened) return
    const wanted = new Map(state.annotations.map(item => [item.locator, item]))
    for (const [locator, item] of state.drawn) {
        const next = wanted.get(locator)
        if (!next || next.color !== item.color) {
            state.drawn.delete(locator)
            try {
                await view.deleteAnnotation({ value: locator })
            } catch (e) {
                console.warn(`could not remove a highlight: ${e}`)
            }
        }
    }
    for (const [locator, item] of wanted) {
        if (state.drawn.has(locator)) continue
        state.drawn.set(locator, item)
        try {
            await view.addAnnotation({ value: locator, color: item.color })
        } catch (e) {
            console.warn(`could not draw a highlight: ${e}`)
        }
    }
}

const redrawSection = index => {
    for (const item of state.drawn.values()) {
        try {
            if (state.view.resolveNavigation(item.locator)?.index === index)
                state.view.addAnnotation({ value: item.locator, color: item.color })
        } catch {
            // A locator of another edition of the book: nothing to draw.
        }
    }
}

const highlightAt = cfiRange => {
    let start, end
    try {
        start = CFI.collapse(cfiRange)
        end = CFI.collapse(cfiRange, true)
    } catch {
        return null
    }
    return state.annotations.find(item => {
        try {
            return CFI.compare(CFI.collapse(item.locator), start) <= 0
                && CFI.compare(end, CFI.collapse(item.locator, true)) <= 0
        } catch {
            return false
        }
    }) ?? null
}

// ---- Popup ---------------------------------------------------------------------------------

const popup = document.getElementById('popup')

const buildPopup = () => {
    const swatches = popup.querySelector('.swatches')
    swatches.replaceChildren()
    for (const [name, color] of Object.entries(COLORS)) {
        const button = document.createElement('button')
        button.type = 'button'
        button.className = 'swatch'
        button.style.background = color
        button.dataset.color = name
        const label = text(state.labels[`color_${name}`])
        button.title = label
        button.setAttribute('aria-label', label)
        swatches.append(button)
    }
    popup.querySelector('[data-action="note"]').textContent = text(state.labels.note)
    popup.querySelector('[data-action="remove"]').textContent = text(state.labels.remove)
}

const hidePopup = () => {
    const focused = popup.contains(document.activeElement)
    popup.hidden = true
    state.popupTarget = null
    if (focused) returnKeyboard()
}

// Places the popup above (or below) a rectangle given in the top window's coordinates.
const showPopup = (target, rect) => {
    state.popupTarget = target
    popup.querySelector('[data-action="remove"]').hidden = !target.highlight
    popup.hidden = false
    const width = popup.offsetWidth
    const height = popup.offsetHeight
    const left = Math.min(Math.max(8, rect.left + rect.width / 2 - width / 2),
        window.innerWidth - width - 8)
    const above = rect.top - height - 10
    const top = above >= 8 ? above : Math.min(rect.bottom + 10, window.innerHeight - height - 8)
    popup.style.left = `${left}px`
    popup.style.top = `${top}px`
}

const rectInWindow = range => {
    const rect = range.getBoundingClientRect()
    const frame = range.startContainer.ownerDocument?.defaultView?.frameElement
    const offset = frame ? frame.getBoundingClientRect() : { left: 0, top: 0 }
    return {
        left: rect.left + offset.left, top: rect.top + offset.top,
        width: rect.width, bottom: rect.bottom + offset.top,
    }
}

popup.addEventListener('pointerdown', e => e.preventDefault())
popup.addEventListener('click', e => {
    const button = e.target.closest('button')
    if (!button || !state.popupTarget) return
    if (button.dataset.color) post({ type: 'highlightAction', action: 'color', color: button.dataset.color })
    else if (button.dataset.action) post({ type: 'highlightAction', action: button.dataset.action })
})

// ---- Selection, taps and keys in the book --------------------------------------------------

const onSelectionChange = (doc, index) => {
    // A section left since (its frame gone) has no selection any more.
    const selection = doc.defaultView?.getSelection()
    if (!selection || selection.isCollapsed || selection.rangeCount === 0) {
        if (state.selection?.doc === doc) {
            state.selection = null
            if (state.popupTarget?.kind === 'selection') hidePopup()
            post({ type: 'selectionCleared' })
        }
        return
    }
    const range = selection.getRangeAt(0)
    const cfiRange = state.view.getCFI(index, range)
    const highlight = highlightAt(cfiRange)
    state.selection = { doc, cfiRange }
    post({
        type: 'selection',
        text: selection.toString(),
        cfiRange,
        chapter: chapterOf(index, range),
        highlightId: highlight ? highlight.id : null,
    })
    showPopup({ kind: 'selection', highlight: highlight?.id ?? null }, rectInWindow(range))
}

// ---- The keyboard in the book: selecting, the popup and the marks ---------------------------

const marks = document.getElementById('marks')

// The section on screen: { doc, index }, or null before the book is laid out.
const shownSection = () => state.view?.renderer?.getContents?.()?.[0] ?? null
const frameOf = doc => doc?.defaultView?.frameElement ?? null

// The first button of the popup; the keyboard goes there when the popup is asked for by key.
const focusPopup = () => popup.querySelector('button:not([hidden])')?.focus()

// Back to where the keyboard was before the popup took it: the highlight's mark, else the book.
const returnKeyboard = () => {
    const id = state.keyboardFrom
    state.keyboardFrom = null
    const mark = id ? [...marks.children].find(button => button.dataset.id === id) : null
    if (mark) mark.focus()
    else frameOf(shownSection()?.doc)?.focus()
}

// Where a selection made by keys starts: the first letter of the visible page.
const pageStart = doc => {
    const visible = state.view?.lastLocation?.range
    const from = visible?.startContainer?.ownerDocument === doc ? visible : null
    const walker = doc.createTreeWalker(doc.body, NodeFilter.SHOW_TEXT)
    let node = null
    let offset = 0
    if (!from) node = walker.nextNode()
    else if (from.startContainer.nodeType === Node.TEXT_NODE) {
        node = from.startContainer
        offset = from.startOffset
    } else {
        walker.currentNode = from.startContainer.childNodes[from.startOffset] ?? from.startContainer
        node = walker.currentNode.nodeType === Node.TEXT_NODE ? walker.currentNode : walker.nextNode()
    }
    for (; node; node = walker.nextNode(), offset = 0) {
        const at = node.data.slice(offset).search(/\S/)
        if (at >= 0) return { node, offset: offset + at }
    }
    return null
}

// Shift with an arrow selects as in a text: by letter, by word with Control, by line up and down.
// Left and right follow the text's own direction on screen.
const SELECTING = {
    ArrowLeft: 'left', ArrowRight: 'right', ArrowUp: 'backward', ArrowDown: 'forward',
}

const extendSelection = (e, doc) => {
    const selection = doc.getSelection()
    const visible = state.view?.lastLocation?.range
    const onPage = () => {
        try {
            return !visible || visible.comparePoint(selection.focusNode, selection.focusOffset) === 0
        } catch {
            return false
        }
    }
    // A selection goes on from where it ends; a caret off the page, or none, starts at the page.
    if (selection.rangeCount === 0 || (selection.isCollapsed && !onPage())) {
        const start = pageStart(doc)
        if (!start) return
        selection.collapse(start.node, start.offset)
    }
    const vertical = e.key === 'ArrowUp' || e.key === 'ArrowDown'
    selection.modify('extend', SELECTING[e.key], vertical ? 'line' : e.ctrlKey ? 'word' : 'character')
}

const selectionIn = doc => {
    const selection = doc?.getSelection()
    return selection && !selection.isCollapsed ? selection : null
}

// Escape closes what is nearest: the popup, then the selection; only then is it the reader's.
const escapeInPage = () => {
    if (!popup.hidden) {
        const focused = popup.contains(document.activeElement)
        hidePopup()
        if (!focused && !document.activeElement?.closest?.('#marks')) frameOf(shownSection()?.doc)?.focus()
        return true
    }
    const selection = selectionIn(shownSection()?.doc)
    if (selection) {
        selection.removeAllRanges()
        return true
    }
    if (document.activeElement?.closest?.('#marks')) {
        frameOf(shownSection()?.doc)?.focus()
        return true
    }
    return false
}

const onBookKey = (e, doc, index) => {
    if (e.key in SELECTING && e.shiftKey && !e.altKey && !e.metaKey) {
        e.preventDefault()
        extendSelection(e, doc)
        return
    }
    if (e.key === 'Tab' && !e.shiftKey && !e.altKey && !e.ctrlKey && !e.metaKey) {
        // From the book the keyboard goes to its popup, else to the marks on the page.
        const next = popup.hidden ? marks.firstElementChild : popup.querySelector('button')
        if (next) {
            e.preventDefault()
            if (popup.hidden) next.focus()
            else focusPopup()
        }
        return
    }
    if (e.key === 'Enter' && popup.hidden && selectionIn(doc)) {
        // The popup of a selection made by keys, again after Escape closed it.
        e.preventDefault()
        onSelectionChange(doc, index)
        focusPopup()
        return
    }
    if (e.key === 'Escape' && escapeInPage()) {
        e.preventDefault()
        return
    }
    onKeyDown(e)
}

// Words that end with a stop of their own (closing quotes and brackets after it aside).
const ENDS_WITH_STOP = /[.…!?؟:;؛]["'”’»)\]]*$/u

// The words of a range as a screen reader should hear them: the words of each block it crosses
// (a heading, a paragraph, a list item) end with a stop, so that a heading and the paragraph
// after it are not heard as one run of words ("Kapitel 1 De ...").
const spokenText = range => {
    const root = range.commonAncestorContainer
    const doc = root.ownerDocument ?? root
    const blockOf = node => {
        for (let element = node.parentElement; element; element = element.parentElement) {
            const display = doc.defaultView?.getComputedStyle(element).display ?? 'block'
            if (!display.startsWith('inline') && display !== 'contents') return element
        }
        return null
    }
    const blocks = []
    let block
    const add = (node, from, to) => {
        const own = blockOf(node)
        if (!blocks.length || own !== block) blocks.push('')
        block = own
        blocks[blocks.length - 1] += node.data.slice(from, to)
    }
    const part = node => add(node, node === range.startContainer ? range.startOffset : 0,
        node === range.endContainer ? range.endOffset : node.data.length)
    if (root.nodeType === Node.TEXT_NODE) part(root)
    else {
        const walker = doc.createTreeWalker(root, NodeFilter.SHOW_TEXT)
        for (let node = walker.nextNode(); node; node = walker.nextNode())
            if (range.intersectsNode(node)) part(node)
    }
    const words = blocks.map(text => text.replace(/\s+/g, ' ').trim()).filter(Boolean)
    return words.map((text, i) => i === words.length - 1 || ENDS_WITH_STOP.test(text) ? text : `${text}.`)
        .join(' ')
}

// Every highlight on the visible page has a mark: a button over its first line, heard by its
// words, that opens the highlight's popup as a tap on it does. The pointer goes through the marks
// to the book.
const placeMarks = () => {
    const focused = document.activeElement?.closest?.('#marks button')?.dataset.id
    const shown = []
    const section = shownSection()
    const frame = frameOf(section?.doc)
    if (state.opened && frame) {
        const bounds = state.view.getBoundingClientRect()
        for (const item of state.annotations) {
            let range = null
            try {
                const resolved = state.view.resolveNavigation(item.locator)
                if (resolved?.index === section.index) range = resolved.anchor(section.doc)
            } catch {
                // A locator of another edition of the book: no mark.
            }
            if (!range?.getClientRects) continue
            const offset = frame.getBoundingClientRect()
            const rect = [...range.getClientRects()]
                .map(r => ({ left: r.left + offset.left, top: r.top + offset.top, width: r.width, height: r.height }))
                .find(r => r.width > 0 && r.left + r.width > bounds.left && r.left < bounds.right
                    && r.top + r.height > bounds.top && r.top < bounds.bottom)
            if (rect) shown.push({ item, range, rect })
        }
        shown.sort((a, b) => a.range.compareBoundaryPoints(Range.START_TO_START, b.range))
    }
    marks.replaceChildren(...shown.map(({ item, range, rect }) => {
        const button = document.createElement('button')
        button.type = 'button'
        button.dataset.id = item.id
        button.setAttribute('aria-label', spokenText(range))
        Object.assign(button.style, {
            left: `${rect.left}px`, top: `${rect.top}px`,
            width: `${rect.width}px`, height: `${rect.height}px`,
        })
        button.addEventListener('click', () => {
            post({ type: 'highlightTapped', id: item.id })
            showPopup({ kind: 'highlight', highlight: item.id }, button.getBoundingClientRect())
            state.keyboardFrom = item.id
            focusPopup()
        })
        return button
    }))
    if (focused) [...marks.children].find(button => button.dataset.id === focused)?.focus()
}

const keyName = e => {
    if (FORWARDED_KEYS.has(e.key)) return e.key
    if (e.key.length === 1) return e.key.toLowerCase()
    return null
}

const onKeyDown = e => {
    if (e.repeat || e.isComposing) return
    const key = keyName(e)
    if (key === null) return
    // Space and Enter press the page's own focused buttons (the popup's, a mark, the way out of
    // zen mode).
    if (key === ' ' && e.target?.closest?.('button')) return
    const meta = e.metaKey || e.ctrlKey
    if (!meta || READER_CHORDS.has(key)) e.preventDefault()
    post({ type: 'key', key, meta, shift: e.shiftKey, alt: e.altKey })
}
document.addEventListener('keydown', e => {
    if (e.key === 'Escape' && escapeInPage()) {
        e.preventDefault()
        return
    }
    // Keys for the book that arrive before it holds the keyboard (the web view just took it).
    const section = shownSection()
    if (section && e.target === document.body && (e.key in SELECTING || e.key === 'Tab')) {
        if (e.key === 'Tab' && (e.shiftKey || !marks.firstElementChild)) return
        frameOf(section.doc)?.focus()
        onBookKey(e, section.doc, section.index)
        return
    }
    onKeyDown(e)
})

const watchSection = (doc, index) => {
    frameOf(doc)?.setAttribute('title', document.title)
    let timer = 0
    doc.addEventListener('selectionchange', () => {
        clearTimeout(timer)
        timer = setTimeout(() => onSelectionChange(doc, index), 250)
    })
    doc.addEventListener('keydown', e => onBookKey(e, doc, index))
    doc.addEventListener('pointerdown', () => {
        if (state.popupTarget?.kind === 'highlight') hidePopup()
    })
}

// ---- Opening -------------------------------------------------------------------------------

// What a book's parts may inflate to, all together, unless "open" says otherwise.
const INFLATE_LIMIT = 512 * 1024 * 1024

// A book refused, with the reason the application words for the learner: "unreadable" for a file
// that is damaged or no EPUB book, "tooLarge" for one that unpacks to more than the limit.
class Refused extends Error {
    constructor(reason, message) {
        super(message)
        this.reason = reason
    }
}

configure({ useWebWorkers: false })

// The refusal of a part read while the book opens; the layout reports such a failure in its own
// words, so the reason is kept here.
let refusal = null

// The book's zip archive, read part by part as the layout asks. Its parts may claim at most
// `limit` bytes together, and none may inflate to more than it claims: so no part, however it is
// made, takes more memory than the book admits to.
const openArchive = async (bytes, limit) => {
    if (bytes[0] !== 0x50 || bytes[1] !== 0x4b || bytes[2] !== 0x03 || bytes[3] !== 0x04)
        throw new Refused('unreadable', 'not a zip archive')
    let entries
    try {
        entries = await new ZipReader(new BytesReader(bytes)).getEntries()
    } catch (e) {
        throw new Refused('unreadable', `${e?.message ?? e}`)
    }
    const claimed = entries.reduce((sum, entry) => sum + entry.uncompressedSize, 0)
    if (claimed > limit)
        throw new Refused('tooLarge', `the book unpacks to ${claimed} bytes, more than ${limit}`)
    const map = new Map(entries.map(entry => [entry.filename, entry]))
    const overrun = entry => {
        refusal = new Refused('unreadable', `${entry.filename} inflates to more than it claims`)
        return refusal
    }
    // Through the engine's decompressor, which also checks the part against its checksum.
    const inflate = async entry => {
        const chunks = []
        let size = 0
        const reader = partStream(bytes, entry).getReader()
        for (;;) {
            const { done, value } = await reader.read()
            if (done) return chunks
            size += value.length
            if (size > entry.uncompressedSize) {
                reader.cancel().catch(() => {})
                throw overrun(entry)
            }
            chunks.push(value)
        }
    }
    // Through the archive's own reader, which never compares checksums.
    const extract = async entry => {
        const chunks = []
        let size = 0
        let over = false
        const writable = new WritableStream({
            write(chunk) {
                size += chunk.length
                if (size > entry.uncompressedSize) {
                    over = true
                    throw new Error('more than it claims')
                }
                chunks.push(chunk)
            },
        })
        try {
            await entry.getData(writable)
        } catch (e) {
            throw over ? overrun(entry) : e
        }
        return chunks
    }
    // A part the decompressor does not take whole (a checksum that does not match its bytes,
    // bytes after the deflated ones) is read again as it always was, by the archive's reader.
    const read = entry => inflate(entry).catch(e => {
        if (e instanceof Refused) throw e
        return extract(entry)
    })
    const decoder = new TextDecoder()
    const textOf = chunks => {
        if (chunks.length === 1) return decoder.decode(chunks[0])
        const joined = new Uint8Array(chunks.reduce((sum, chunk) => sum + chunk.length, 0))
        let at = 0
        for (const chunk of chunks) {
            joined.set(chunk, at)
            at += chunk.length
        }
        return decoder.decode(joined)
    }
    const load = f => (name, ...args) => (map.has(name) ? f(map.get(name), ...args) : null)
    return {
        entries,
        loadText: load(async entry => textOf(await read(entry))),
        loadBlob: load(async (entry, type) => new Blob(await read(entry), type ? { type } : {})),
        getSize: name => map.get(name)?.uncompressedSize ?? 0,
    }
}

// The gzip member around a part's deflated bytes: a header with no name, time or flags, and after
// the bytes the checksum and size the archive gives for the part, which the decompressor checks.
const GZIP_HEADER = new Uint8Array([0x1f, 0x8b, 8, 0, 0, 0, 0, 0, 0, 0xff])

// How much of a part's deflated bytes goes to the decompressor at a time: what it makes of one
// piece waits whole for the reader, who stops at the size the part claims (a piece inflates to
// 16 MB at the most).
const PIECE = 16 * 1024

// The given byte arrays as a stream, the next one only when the one before has been taken.
const streamOf = pieces => {
    let index = 0
    return new ReadableStream({
        pull(controller) {
            if (index < pieces.length) controller.enqueue(pieces[index++])
            if (index >= pieces.length) controller.close()
        },
    })
}

// The inflated bytes of one part of the archive, as a stream. The engine's own decompressor does
// the work, on the book's bytes in the page's memory: the archive's reader would make some
// hundred kilobytes of garbage for every part it reads (its streams, buffers and checks), which
// stays in the page until the garbage is collected, and the heading scan reads every part.
const partStream = (bytes, entry) => {
    const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength)
    const at = entry.offset
    if (entry.encrypted || at + 30 > bytes.length || view.getUint32(at, true) !== 0x04034b50)
        throw new Error(`${entry.filename} cannot be read`)
    const start = at + 30 + view.getUint16(at + 26, true) + view.getUint16(at + 28, true)
    const data = bytes.subarray(start, start + entry.compressedSize)
    if (data.length !== entry.compressedSize) throw new Error(`${entry.filename} is cut short`)
    if (entry.compressionMethod === 0) return streamOf([data])
    if (entry.compressionMethod !== 8)
        throw new Error(`${entry.filename} is compressed in an unknown way`)
    const trailer = new DataView(new ArrayBuffer(8))
    trailer.setUint32(0, entry.signature >>> 0, true)
    trailer.setUint32(4, entry.uncompressedSize % 0x100000000, true)
    const pieces = [GZIP_HEADER]
    for (let from = 0; from < data.length; from += PIECE)
        pieces.push(data.subarray(from, from + PIECE))
    pieces.push(new Uint8Array(trailer.buffer))
    return streamOf(pieces).pipeThrough(new DecompressionStream('gzip'))
}

// The archive's directory, read from the book's bytes in the page's memory rather than from a blob,
// whose every read is a round trip to the engine's browser process. (The archive's reader of blobs
// lends it the rest of a reader's workings.)
class BytesReader extends BlobReader {
    constructor(bytes) {
        super({ size: bytes.length })
        this.bytes = bytes
    }

    async readUint8Array(offset, length) {
        return this.bytes.slice(offset, offset + length)
    }
}

// The bytes at the address the application gave. (The engine's fetch takes only its own schemes;
// a request takes the application's book scheme.)
const fetchBook = address => new Promise((resolve, reject) => {
    const request = new XMLHttpRequest()
    request.open('GET', address)
    request.responseType = 'arraybuffer'
    request.onload = () => resolve(new Uint8Array(request.response))
    request.onerror = () => reject(new Error('the book could not be fetched'))
    request.send()
})

// The book of "open": its bytes fetched from the address the application gave, laid out as an
// EPUB book.
const loadBook = async (address, limit) => {
    if (typeof address !== 'string' || !address) throw new Error('no book')
    const archive = await openArchive(await fetchBook(address), limit)
    try {
        return await new EPUB(archive).init()
    } catch (e) {
        if (e instanceof Refused) throw e
        throw new Refused('unreadable', `${e?.message ?? e}`)
    }
}

const open = async (message, address) => {
    if (state.view) return
    applySettings(message)
    const view = document.createElement('foliate-view')
    state.view = view
    document.getElementById('book').append(view)
    try {
        const limit = Number.isSafeInteger(message.inflateLimit) && message.inflateLimit > 0
            ? message.inflateLimit : INFLATE_LIMIT
        const book = await loadBook(address, limit)
        await view.open(book)
        // The page is named by its book, for a screen reader (a title may come in several
        // languages); so is each frame of its text (see watchSection).
        const title = book.metadata?.title
        document.title = text(typeof title === 'object' && title ? Object.values(title)[0] : title)
        const renderer = view.renderer
        renderer.setAttribute('flow', 'paginated')
        renderer.setAttribute('gap', '6%')
        renderer.setAttribute('margin', '40px')
        renderer.setAttribute('max-inline-size', '760px')
        renderer.setAttribute('max-column-count', '2')
        applyLooks()
        view.addEventListener('load', ({ detail: { doc, index } }) => watchSection(doc, index))
        view.addEventListener('relocate', () => {
            reportLocation()
            placeMarks()
        })
        view.addEventListener('create-overlay', ({ detail: { index } }) => redrawSection(index))
        view.addEventListener('draw-annotation', ({ detail: { draw, annotation } }) =>
            draw(Overlayer.highlight, { color: COLORS[state.drawn.get(annotation.value)?.color ?? annotation.color] ?? COLORS.yellow }))
        view.addEventListener('show-annotation', ({ detail: { value, range } }) => {
            const item = state.annotations.find(a => a.locator === value)
            if (!item) return
            post({ type: 'highlightTapped', id: item.id })
            showPopup({ kind: 'highlight', highlight: item.id }, rectInWindow(range))
        })
        // Links within the book turn its pages; links out of it lead nowhere.
        view.addEventListener('external-link', e => e.preventDefault())
        const cfi = text(message.cfi)
        try {
            // A book with no place kept opens on its first section's start directly. (The layout's
            // own way there turns a page, and a turn holds the next one back for 100 ms before it
            // is done: the book would stay hidden that long after its page is laid out.)
            if (cfi) await view.init({ lastLocation: cfi, showTextStart: false })
            else await view.renderer.firstSection()
        } catch (e) {
            // A location this book does not have (one kept from another edition of it) opens the
            // book at its start rather than not at all.
            if (!cfi) throw e
            console.error(e)
            await view.renderer.firstSection()
        }
    } catch (e) {
        console.error(e)
        const error = { type: 'error', message: `The book could not be opened: ${e?.message ?? e}` }
        const refused = e instanceof Refused ? e : refusal
        if (refused) error.reason = refused.reason
        post(error)
        return
    }
    state.opened = true
    post({
        type: 'opened',
        dir: view.book.dir === 'rtl' ? 'rtl' : 'ltr',
        toc: contentsOf(view.book.toc, 0),
    })
    reportLocation()
    drawAnnotations()
    findHeadings().catch(e => console.error(e))
}

// ---- Search --------------------------------------------------------------------------------

const search = async (id, query) => {
    state.search = id
    const { view } = state
    if (!query || !view || !state.opened) {
        view?.clearSearch()
        post({ type: 'searchResults', id, results: [], done: true })
        return
    }
    try {
        for await (const result of view.search({ query })) {
            if (state.search !== id) return
            if (result === 'done') break
            if (!result.subitems) continue
            const chapter = text(result.label)
            post({
                type: 'searchResults',
                id,
                results: result.subitems.map(({ cfi, excerpt }) => ({
                    cfi,
                    excerpt: `${excerpt.pre}${excerpt.match}${excerpt.post}`,
                    chapter,
                })),
                done: false,
            })
        }
    } catch (e) {
        console.error(e)
    }
    if (state.search === id) post({ type: 'searchResults', id, results: [], done: true })
}

// ---- Messages from the application ---------------------------------------------------------

const zenExit = document.getElementById('zen-exit')
zenExit.addEventListener('click', () => post({ type: 'zenExit' }))

const handlers = {
    open,
    settings: applySettings,
    bookmarks: message => {
        state.bookmarks = (Array.isArray(message.items) ? message.items : [])
            .filter(item => typeof item?.id === 'string' && typeof item?.locator === 'string')
        reportLocation()
    },
    annotations: message => {
        state.annotations = (Array.isArray(message.items) ? message.items : [])
            .filter(item => typeof item?.id === 'string' && typeof item?.locator === 'string')
            .map(item => ({ ...item, color: item.color in COLORS ? item.color : 'yellow' }))
        return drawAnnotations().then(placeMarks)
    },
    labels: message => {
        state.labels = message.labels && typeof message.labels === 'object' ? message.labels : {}
        buildPopup()
    },
    seek: message => {
        const percent = Math.min(1, Math.max(0, Number(message.percent) || 0))
        if (state.opened) return state.view.goToFraction(percent)
    },
    prev: () => (state.opened ? state.view.prev() : null),
    next: () => (state.opened ? state.view.next() : null),
    display: message => (state.opened && text(message.target) ? state.view.goTo(message.target) : null),
    search: message => {
        // Runs beside the other messages, so that a later one can cancel it.
        search(Number(message.id) || 0, text(message.query))
    },
    zen: message => {
        zenExit.textContent = text(message.label)
        zenExit.hidden = message.on !== true
    },
    hidePopup,
    clearSelection: () => {
        // The selection's own change event reports it gone.
        for (const { doc } of state.view?.renderer?.getContents?.() ?? [])
            doc.defaultView.getSelection().removeAllRanges()
        if (state.popupTarget?.kind === 'selection') hidePopup()
    },
}

let pending = Promise.resolve()
window.__mivoReceive = (json, address) => {
    let message
    try {
        message = JSON.parse(json)
    } catch {
        return
    }
    const handler = message && handlers[message.type]
    if (!handler) return
    pending = pending.then(() => handler(message, address)).catch(e => console.error(e))
}

buildPopup()
applyLooks()
new QWebChannel(qt.webChannelTransport, connection => {
    channel = connection.objects.mivo
    post({ type: 'ready' })
})
