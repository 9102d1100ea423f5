// Runs at the start of every top-level document, before the page's own scripts: tells the extension what
// only the page knows (whether it can reach the window that opened it) and what it is (its type).
(() => {
    const api = globalThis.browser ?? globalThis.chrome;
    const send = (message) => api.runtime.sendMessage(message).catch(() => {});
    const report = () =>
        send({ page: { address: location.href, opener: window.opener !== null, type: document.contentType } });
    const loaded = () => send({ loaded: true });

    report();
    window.addEventListener("load", loaded);
    // Asked again when the program has (re)connected: it knows nothing of the pages already open.
    api.runtime.onMessage.addListener((message) => {
        if (message && message.report) {
            report();
            if (document.readyState === "complete")
                loaded();
        }
    });
})();
