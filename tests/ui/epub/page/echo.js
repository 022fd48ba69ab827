// A stand-in reader page: echoes every message it receives and runs a few chores on request.
window.received = []
let mivo = null
const post = message => mivo.post(JSON.stringify(message))
window.__mivoReceive = (json, bytes) => {
    // `bytes` is undefined or the address of the book's bytes.
    window.received.push(json)
    const message = JSON.parse(json)
    if (message.type === 'log') {
        console.log(message.text)
        return
    }
    if (message.type === 'fetch') {
        const script = document.createElement('script')
        script.onload = () => post({ type: 'fetched', url: message.url, ok: true })
        script.onerror = () => post({ type: 'fetched', url: message.url, ok: false })
        script.src = message.url
        document.head.append(script)
        return
    }
    if (message.type === 'raw') {
        // Handler calls of other shapes than one text.
        mivo.post()
        mivo.post(7)
        mivo.post('[]')
        mivo.post('not json')
        post({ type: 'rawDone' })
        return
    }
    if (bytes === undefined) {
        post({ type: 'echo', json, bytes: 'undefined' })
        return
    }
    // The book's address: what it serves, in base64, or the failure. (The web engine's fetch
    // takes only its own schemes; a request takes the book's.)
    new Promise((resolve, reject) => {
        const request = new XMLHttpRequest()
        request.open('GET', bytes)
        request.responseType = 'arraybuffer'
        request.onload = () => resolve(request.response)
        request.onerror = () => reject(new Error('not served'))
        request.send()
    })
        .then(buffer => {
            let binary = ''
            for (const byte of new Uint8Array(buffer)) binary += String.fromCharCode(byte)
            post({ type: 'echo', json, address: bytes, bytes: btoa(binary) })
        })
        .catch(e => post({ type: 'echo', json, address: bytes, bytes: `failed: ${e}` }))
}
new QWebChannel(qt.webChannelTransport, channel => {
    mivo = channel.objects.mivo
    post({ type: 'ready' })
})
