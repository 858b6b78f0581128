# The WebAssembly build (MORV_PLATFORM=web, configured with the Emscripten toolchain): the converter
# as convertmorv.js with convertmorv.wasm, run by the page's worker and by Node. The stop path unwinds,
# so exceptions are on in every object and at link time: WebAssembly's own (-fwasm-exceptions), which
# every browser since 2022 runs (Chrome 95, Firefox 100, Safari 15.2). With Emscripten's other kind
# (-fexceptions), every call that may throw goes through JavaScript: a sixth of the time in a profile
# under Node; timed on a 50 MB design (bench/web.sh, the variants taking turns), WebAssembly's
# exceptions take 0.66 (0.62-0.81) of that time in the page's worker and 0.71 under Node, with the
# same files, for 17% less code.
#
# Optimisation: the Release flags (-O3 -DNDEBUG) are on the compile and the link line alike, and -O3
# at link runs wasm-opt at -O3. Timed against that, -O2 at link or throughout is slower under Node by
# about a quarter and no quicker in the worker; -msimd128 and -flto, alone or together, are within
# the noise in both (medians of the run-by-run ratios between 0.92 and 1.05 over four sets of runs)
# for 1-4% more code. So nothing is added for them. With -msimd128 the reader's scans also take
# their WebAssembly SIMD variant (src/json/scan_blocks.h, 16 bytes at a time): timed so (bench/web.sh 9
# today= simd=-DCMAKE_CXX_FLAGS=-msimd128, 9 runs each, a load of about 4), 1.00 (0.90-1.13) of the
# time in the worker and 1.01 (0.96-1.10) under Node, for 4% more code; so the build keeps the plain
# scans, which run in every browser.
if(NOT EMSCRIPTEN)
  message(FATAL_ERROR "MORV_PLATFORM=web needs the Emscripten toolchain (make web)")
endif()
foreach(target morv_core morv_json morv_textdb morv_design morv_events morv_levels morv_driver convertmorv)
  target_compile_options(${target} PRIVATE -fwasm-exceptions)
endforeach()
target_link_options(convertmorv PRIVATE
  -fwasm-exceptions
  -sENVIRONMENT=web,worker,node
  -sALLOW_MEMORY_GROWTH=1
  -sMAXIMUM_MEMORY=4GB
  -sINVOKE_RUN=0
  -sEXIT_RUNTIME=0
  -sEXPORTED_RUNTIME_METHODS=FS,callMain
  -lnodefs.js
  --pre-js ${PROJECT_SOURCE_DIR}/web/pre.js)
set_property(TARGET convertmorv APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/web/pre.js)
