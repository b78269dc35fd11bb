# Writes the site's service worker (cmake -P): the list of the site's files and a version made
# from their contents go into the worker's source.
#   -DSOURCE=service-worker.js.in -DSITE=<site folder> -DFILES=<files of the site, |-separated>
#   -DOUTPUT=<the worker>
string(REPLACE "|" ";" FILES "${FILES}")
set(contents "")
set(listed "'./'")
foreach(file ${FILES})
  file(SHA256 ${SITE}/${file} hash)
  string(APPEND contents "${file} ${hash}\n")
  string(APPEND listed ", '${file}'")
endforeach()
string(SHA256 digest "${contents}")
string(SUBSTRING ${digest} 0 16 VERSION)
set(FILES ${listed})
configure_file(${SOURCE} ${OUTPUT} @ONLY)
