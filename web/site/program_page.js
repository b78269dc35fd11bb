// The whole page script of a program's page, as the build joins it into one file
// (program-page.js): the page (page.js and what it imports), then the listers' report tools,
// in the order the page ran them as two scripts. One file arrives as one request and is
// compiled once, where its dozen modules were as many requests before the first frame.
import './page.js';
import './report.js';
