// The viewer check of an exported lesson's web page. The page was made for
// browsers that showed SVG only through a plug-in, and calls these two
// functions: today's browsers show SVG themselves, so there is nothing to
// check, and the document is embedded as it is. The page's texts for a
// missing viewer (gDownLoadNow, gToViewNeedSVG, gClickHere, gNoAdobeSvg)
// are never needed.

function checkAndGetSVGViewer() {
}

// attributes: the embed element's attributes as the page writes them. The
// page names the media type "image/svg-xml", which no browser knows; the
// element carries the registered one.
function emitSVG(attributes) {
    document.write("<embed " + attributes.replace("image/svg-xml", "image/svg+xml") + " />");
}
