'use strict';
// The jukebox's page: every text from the jukebox is put in as text, never as markup.
(function () {
  let pageToken = '';
  let albumPage = 1;
  let pages = 1;
  let searchTimer = 0;
  const $ = (id) => document.getElementById(id);

  function say(text, refused) {
    $('message').textContent = text || '';
    $('message').className = refused ? 'refused' : '';
  }

  async function call(path, form) {
    const options = { credentials: 'same-origin', cache: 'no-store' };
    if (form) {
      options.method = 'POST';
      options.headers = { 'Content-Type': 'application/x-www-form-urlencoded', 'X-Page-Token': pageToken };
      options.body = new URLSearchParams(form).toString();
    }
    const response = await fetch(path, options);
    let data = {};
    try { data = await response.json(); } catch (e) { data = {}; }
    if (response.status === 401) showCode();
    return { ok: response.ok, status: response.status, data: data };
  }

  function showCode() {
    $('jukebox').hidden = true;
    $('codeBox').hidden = false;
  }

  function songItem(title, detail, album, song) {
    const li = document.createElement('li');
    const text = document.createElement('span');
    text.textContent = title;
    if (detail) {
      const small = document.createElement('small');
      small.textContent = detail;
      text.appendChild(small);
    }
    li.appendChild(text);
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = 'Queue';
    button.className = 'queue';
    button.addEventListener('click', () => ask(album, song));
    li.appendChild(button);
    return li;
  }

  async function ask(album, song) {
    const answer = await call('/api/request', { album: String(album), song: String(song) });
    if (answer.ok) say('Queued: ' + answer.data.queued, false);
    else say(answer.data.error || 'Not queued.', true);
    refresh();
  }

  async function refresh() {
    const answer = await call('/api/state');
    if (!answer.ok) return;
    $('playing').textContent = answer.data.playing || '-';
    const list = $('queue');
    list.replaceChildren();
    for (const entry of answer.data.queue || []) {
      const li = document.createElement('li');
      li.textContent = entry.title;
      list.appendChild(li);
    }
  }

  async function search() {
    const q = $('search').value;
    const hits = $('hits');
    if (!q.trim()) { hits.replaceChildren(); return; }
    const answer = await call('/api/search?q=' + encodeURIComponent(q));
    if (!answer.ok || $('search').value !== q) return;
    hits.replaceChildren();
    for (const hit of answer.data.hits || []) {
      if (hit.song > 0) hits.appendChild(songItem(hit.title, hit.detail, hit.album, hit.song));
      else {
        const li = document.createElement('li');
        const text = document.createElement('span');
        text.textContent = hit.title;
        li.appendChild(text);
        const open = document.createElement('button');
        open.type = 'button';
        open.textContent = 'Open';
        open.addEventListener('click', () => openAlbum(hit.album));
        li.appendChild(open);
        hits.appendChild(li);
      }
    }
  }

  async function showAlbums() {
    const answer = await call('/api/albums?page=' + albumPage);
    if (!answer.ok) return;
    pages = answer.data.pages;
    albumPage = answer.data.page;
    $('pageText').textContent = albumPage + ' / ' + pages;
    $('albumTitle').textContent = 'Albums';
    $('backButton').hidden = true;
    $('pager').hidden = false;
    $('songs').replaceChildren();
    const grid = $('albums');
    grid.replaceChildren();
    for (const album of answer.data.albums || []) {
      const li = document.createElement('li');
      const img = document.createElement('img');
      img.alt = '';
      img.loading = 'lazy';
      img.src = '/cover?album=' + album.album;
      img.addEventListener('error', () => {
        const tile = document.createElement('div');
        tile.className = 'tile';
        tile.textContent = album.title;
        img.replaceWith(tile);
      });
      li.appendChild(img);
      const name = document.createElement('span');
      name.textContent = album.title;
      li.appendChild(name);
      li.addEventListener('click', () => openAlbum(album.album));
      grid.appendChild(li);
    }
  }

  async function openAlbum(number) {
    const answer = await call('/api/album?album=' + number);
    if (!answer.ok) return;
    $('albums').replaceChildren();
    $('albumTitle').textContent = answer.data.title;
    $('backButton').hidden = false;
    $('pager').hidden = true;
    const songs = $('songs');
    songs.replaceChildren();
    for (const song of answer.data.songs || []) songs.appendChild(songItem(song.title, '', number, song.song));
    $('albumBox').scrollIntoView();
  }

  async function start() {
    const answer = await call('/api/session');
    if (!answer.ok) return;
    pageToken = answer.data.pageToken;
    $('codeBox').hidden = true;
    $('jukebox').hidden = false;
    refresh();
    showAlbums();
  }

  $('codeForm').addEventListener('submit', async (event) => {
    event.preventDefault();
    const answer = await call('/api/code', { code: $('code').value });
    if (answer.ok) { say('', false); $('code').value = ''; start(); }
    else say(answer.data.error || 'Not the code.', true);
  });
  $('search').addEventListener('input', () => {
    clearTimeout(searchTimer);
    searchTimer = setTimeout(search, 250);
  });
  $('backButton').addEventListener('click', showAlbums);
  $('prevPage').addEventListener('click', () => { if (albumPage > 1) { albumPage -= 1; showAlbums(); } });
  $('nextPage').addEventListener('click', () => { if (albumPage < pages) { albumPage += 1; showAlbums(); } });
  setInterval(() => { if (!$('jukebox').hidden) refresh(); }, 2000);
  start();
})();
