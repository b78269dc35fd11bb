// What the page tells the user and hands over: the message area below the screen (the
// program's own output and the page's notices) and downloads.
//   say(text)                    a line in the message area, which is shown
//   clearMessages()              the message area empty and hidden again
//   download(bytes, name, type)  the browser saves the bytes (a Blob's parts) as the named file
'use strict';

const messages = document.getElementById('messages');

export function say(text) {
  messages.textContent += `${text}\n`;
  messages.hidden = false;
}

export function clearMessages() {
  messages.textContent = '';
  messages.hidden = true;
}

export function download(bytes, name, type) {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([bytes], {type}));
  link.download = name;
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 1000);
}
