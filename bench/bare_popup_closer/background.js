// The least an extension can do to close pop-ups: each window created without a toolbar goes at once.
const api = globalThis.browser ?? globalThis.chrome;
api.windows.onCreated.addListener((window) => {
    if (window.type === "popup")
        api.windows.remove(window.id).catch(() => {});
});
