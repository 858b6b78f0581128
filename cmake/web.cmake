# The WebAssembly build (MORV_PLATFORM=web, configured with the Emscripten toolchain): the converter
# as convertmorv.js with convertmorv.wasm, run by the page's worker and by Node. The stop path unwinds,
# so exceptions are on in every object and at link time.
#
# Optimisation: the Release flags (-O3 -DNDEBUG) are on the compile and the link line alike, and -O3
# at link runs wasm-opt at -O3. Timed against that on a 50 MB design (bench/web.sh: the page's
# worker in Chromium and the Node entry, the variants taking turns), -O2 at link or throughout is
# slower under Node by about a quarter and no quicker in the worker; -msimd128 and -flto, alone or
# together, are within the noise in both (medians of the run-by-run ratios between 0.92 and 1.05
# over four sets of runs) for 1-4% more code. So nothing is added here. A sixth of the time (in a
# profile under Node) goes to the calls through JavaScript that these exceptions put round every
# call that may throw; WebAssembly's own exceptions (-fwasm-exceptions) take about 0.7 of the time,
# but change how the stop unwinds and are left for a change of their own.
if(NOT EMSCRIPTEN)
  message(FATAL_ERROR "MORV_PLATFORM=web needs the Emscripten toolchain (make web)")
endif()
foreach(target morv_core morv_json morv_textdb morv_design morv_events morv_levels morv_driver convertmorv)
  target_compile_options(${target} PRIVATE -fexceptions)
endforeach()
target_link_options(convertmorv PRIVATE
  -fexceptions
  -sENVIRONMENT=web,worker,node
  -sALLOW_MEMORY_GROWTH=1
  -sMAXIMUM_MEMORY=4GB
  -sINVOKE_RUN=0
  -sEXIT_RUNTIME=0
  -sEXPORTED_RUNTIME_METHODS=FS,callMain
  -lnodefs.js
  --pre-js ${PROJECT_SOURCE_DIR}/web/pre.js)
set_property(TARGET convertmorv APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/web/pre.js)
