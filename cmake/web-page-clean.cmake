# Removes from the page's folder what earlier builds put there and the page
# no longer has: palovire.wasm (now inside palovire.js) and the raw files of
# Data/ (now Data/NAME.js).
# Usage: cmake -DPAGE=folder -P web-page-clean.cmake
file(GLOB stale ${PAGE}/palovire.wasm ${PAGE}/Data/*.png ${PAGE}/Data/*.jpg ${PAGE}/Data/*.mp3
     ${PAGE}/Data/*.ebr)
if(stale)
  file(REMOVE ${stale})
endif()
