// A stand-in reader page: echoes every message it receives and runs a few chores on request.
window.received = []
let mivo = null
const post = message => mivo.post(JSON.stringify(message))
window.__mivoReceive = (json, bytes) => {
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
    post({ type: 'echo', json, bytes: bytes === undefined ? 'undefined' : bytes })
}
new QWebChannel(qt.webChannelTransport, channel => {
    mivo = channel.objects.mivo
    post({ type: 'ready' })
})
