' The viewer check of an exported lesson's web page for browsers that ran
' VBScript. The page still names this file; no browser of today runs it, and
' there is nothing left to check: browsers show SVG themselves.
