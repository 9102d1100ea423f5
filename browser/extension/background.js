// Sensor and actuator of the Zephlane program's pop-up blocker: reports each window's facts to the program
// through the native host, and closes the tabs the program names. It judges nothing itself.
const api = globalThis.browser ?? globalThis.chrome;
const HostName = "zephlane_popup_host";
const RetryFirstMs = 1000;
const RetryLastMs = 60000;

let port = null;
let retryMs = RetryFirstMs;
// Windows without a toolbar, as the browser created them.
const popupWindows = new Set();
// The address of the last document a page reported of itself, by tab; and the type its headers gave.
const pageAddresses = new Map();
const headerTypes = new Map();
// The tab each tab was opened from, and the tabs closed since (both forgotten with the tab).
const sources = new Map();
const closedTabs = new Set();
// How long a new tab's page is given to tell of itself.
const UnreportedMs = 1000;
// Reports go out in the order their events came, though some wait for the browser's answer first.
let order = Promise.resolve();

function send(message) {
    order = order.then(() => { if (port) port.postMessage(message); }).catch(() => {});
}

async function isPopup(windowId) {
    if (popupWindows.has(windowId))
        return true;
    try {
        const window = await api.windows.get(windowId);
        if (window.type === "popup")
            popupWindows.add(windowId);
        return window.type === "popup";
    } catch {
        return false;
    }
}

// A page whose opener has closed before it started can no longer reach it, yet it was opened by another
// all the same: the browser's record of where it came from tells.
function reportPage(tab, windowId, page) {
    pageAddresses.set(tab, page.address);
    const opener = page.opener || (sources.has(tab) && closedTabs.has(sources.get(tab)));
    order = order.then(async () => {
        const popup = await isPopup(windowId);
        if (port)
            port.postMessage({ page: { tab, address: page.address, opener, type: page.type, popup } });
    }).catch(() => {});
}

// A tab whose page has not told of itself a while after the tab was created, and that still shows its
// empty starting document, is reported from the browser's own record: the browser runs no content script
// in a pop-up that stayed there after refusing its address, and lets no extension into it. That document
// is HTML, and it can reach its opener if another tab opened it.
function askUnreported(created) {
    setTimeout(async () => {
        if (pageAddresses.has(created.id))
            return;
        try {
            const tab = await api.tabs.get(created.id);
            // A page still on its way (slow to load, not refused) reports itself once it commits.
            const loading = tab.pendingUrl || tab.status === "loading";
            if (pageAddresses.has(tab.id) || loading || (tab.url !== "" && tab.url !== "about:blank"))
                return;
            const opener = sources.has(tab.id) || tab.openerTabId !== undefined;
            reportPage(tab.id, tab.windowId, { address: "about:blank", opener, type: "text/html" });
            send({ loaded: tab.id });
        } catch {
            // The tab has gone meanwhile.
        }
    }, UnreportedMs);
}

function askPagesAgain() {
    api.tabs.query({}).then((tabs) => {
        for (const tab of tabs)
            api.tabs.sendMessage(tab.id, { report: true }).catch(() => {});
    }).catch(() => {});
}

function connect() {
    port = api.runtime.connectNative(HostName);
    port.onMessage.addListener((message) => {
        retryMs = RetryFirstMs;
        if (Number.isInteger(message.close))
            api.tabs.remove(message.close).catch(() => {});
        else if (message.program === true)
            askPagesAgain();
    });
    port.onDisconnect.addListener(() => {
        port = null;
        setTimeout(connect, retryMs);
        retryMs = Math.min(retryMs * 2, RetryLastMs);
    });
}

// Firefox refuses a filter here.
api.windows.onCreated.addListener((window) => {
    if (window.type === "popup")
        popupWindows.add(window.id);
});
api.windows.onRemoved.addListener((windowId) => popupWindows.delete(windowId));
api.tabs.onCreated.addListener(askUnreported);
api.tabs.onRemoved.addListener((tab) => {
    pageAddresses.delete(tab);
    headerTypes.delete(tab);
    sources.delete(tab);
    closedTabs.add(tab);
    // Only the tabs that opened others need remembering, and not for long.
    setTimeout(() => closedTabs.delete(tab), RetryLastMs);
    send({ gone: tab });
});
api.webNavigation.onCreatedNavigationTarget.addListener((details) => {
    sources.set(details.tabId, details.sourceTabId);
});

api.runtime.onMessage.addListener((message, sender) => {
    const tab = sender.tab;
    if (!tab || sender.frameId !== 0 || !message)
        return;
    if (message.page)
        reportPage(tab.id, tab.windowId, message.page);
    else if (message.loaded)
        send({ loaded: tab.id });
});

api.webNavigation.onBeforeNavigate.addListener((details) => {
    if (details.frameId === 0)
        send({ navigating: details.tabId });
});
api.webNavigation.onErrorOccurred.addListener((details) => {
    if (details.frameId === 0)
        send({ loaded: details.tabId });
});
// A document no content script runs in (a browser's own viewer of JSON, say) is reported with the type its
// headers gave, and as one that cannot reach an opener: its page cannot tell.
api.webNavigation.onCompleted.addListener((details) => {
    if (details.frameId !== 0)
        return;
    if (pageAddresses.get(details.tabId) !== details.url)
        reportPage(details.tabId, null, { address: details.url, opener: false,
                                          type: headerTypes.get(details.tabId) ?? "" });
    send({ loaded: details.tabId });
});
api.webRequest.onHeadersReceived.addListener((details) => {
    const header = (details.responseHeaders ?? []).find((h) => h.name.toLowerCase() === "content-type");
    // Firefox tells the same response twice, once without the header.
    if (header && header.value)
        headerTypes.set(details.tabId, header.value.split(";")[0].trim().toLowerCase());
}, { urls: ["<all_urls>"], types: ["main_frame"] }, ["responseHeaders"]);

connect();
