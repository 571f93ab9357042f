// The page that plays an exported fish animation: the binary glTF file and
// the picture behind it are inside the page, so that it opens from disk with
// no network. The animation loops; the camera starts where the program's
// camera stands and the mouse orbits it. "#t=SECONDS" in the page's address
// pauses the animation at that time.
import {
  AnimationMixer,
  Clock,
  DirectionalLight,
  LoopRepeat,
  PerspectiveCamera,
  Vector3,
  WebGLRenderer,
} from 'three';
import { GLTFLoader } from 'three/addons/loaders/GLTFLoader.js';
import { OrbitControls } from 'three/addons/controls/OrbitControls.js';

const view = document.getElementById('view');
const note = document.getElementById('note');

function textOf(id) {
  return document.getElementById(id).textContent.trim();
}

function bytesOf(base64) {
  const text = atob(base64);
  const bytes = new Uint8Array(text.length);
  for (let i = 0; i < text.length; ++i) {
    bytes[i] = text.charCodeAt(i);
  }
  return bytes.buffer;
}

// The time asked for by "#t=SECONDS", or null to play.
function pausedTime() {
  const match = /(?:^#|&)t=([0-9]*\.?[0-9]+)/.exec(location.hash);
  return match ? parseFloat(match[1]) : null;
}

// The picture is scaled so that the part the program's window showed fills
// the page's height, centred, as the program's background camera shows it;
// a page wider or narrower than the window shows more or less of it. It is
// drawn into a canvas of its own behind the animation's, at once: a CSS
// background would be decoded later, and the fish could be drawn over an
// empty page for a while (or in a screenshot).
const behind = document.createElement('canvas');
view.appendChild(behind);

function placePicture(picture) {
  const ratio = devicePixelRatio;
  behind.width = Math.round(innerWidth * ratio);
  behind.height = Math.round(innerHeight * ratio);
  behind.style.width = `${innerWidth}px`;
  behind.style.height = `${innerHeight}px`;
  if (!picture.image) {
    return;
  }
  const [left, top, right, bottom] = picture.visible;
  const scale = innerHeight / (bottom - top);
  const x = innerWidth / 2 - ((left + right) / 2) * scale;
  const y = innerHeight / 2 - ((top + bottom) / 2) * scale;
  const context = behind.getContext('2d');
  context.setTransform(ratio, 0, 0, ratio, 0, 0);
  context.drawImage(picture.image, x, y, picture.image.naturalWidth * scale,
    picture.image.naturalHeight * scale);
}

function loadPicture(done) {
  const url = textOf('pelagrin-picture');
  const visible = view.dataset.visible.split(' ').map(Number);
  if (!url || visible.length !== 4) {
    done({});
    return;
  }
  const image = new Image();
  image.onload = () => done({ image, visible });
  image.onerror = () => done({});
  image.src = url;
}

// A camera of the page's own, standing where the file's camera stands (its
// node sits under the root that turns the scene's up axis to +Y), looking at
// its focal point, the point the mouse orbits.
function startCamera(source) {
  source.updateWorldMatrix(true, false);
  const camera = new PerspectiveCamera(source.fov, innerWidth / innerHeight, source.near, source.far);
  source.matrixWorld.decompose(camera.position, camera.quaternion, new Vector3());
  camera.up.set(0, 1, 0).applyQuaternion(camera.quaternion);
  const distance = source.userData.focalDistance || 10;
  const target = new Vector3(0, 0, -distance).applyQuaternion(camera.quaternion).add(camera.position);
  // Orbiting moves the camera nearer or further: keep the whole scene in
  // depth, as the program's interaction resets its clipping range.
  camera.near = source.near / 10;
  camera.far = source.far * 10;
  camera.updateProjectionMatrix();
  // A headlight, as the program lights its scene.
  const light = new DirectionalLight(0xffffff, Math.PI);
  camera.add(light);
  camera.add(light.target);
  light.position.set(0, 0, 0);
  light.target.position.set(0, 0, -1);
  return { camera, target };
}

function play(gltf, picture) {
  const renderer = new WebGLRenderer({ antialias: true, alpha: true });
  renderer.setPixelRatio(devicePixelRatio);
  renderer.setSize(innerWidth, innerHeight);
  renderer.setClearColor(0x000000, 0);
  view.appendChild(renderer.domElement);

  const scene = gltf.scene;
  const { camera, target } = startCamera(gltf.cameras[0]);
  scene.add(camera);
  const controls = new OrbitControls(camera, renderer.domElement);
  controls.target.copy(target);
  controls.update();

  const mixer = new AnimationMixer(scene);
  const clip = gltf.animations[0];
  if (clip) {
    mixer.clipAction(clip).setLoop(LoopRepeat, Infinity).play();
  }
  const clock = new Clock();
  let paused = pausedTime();

  // The picture is drawn with the first frame, so that the page shows both
  // or neither.
  let placed = false;
  function draw() {
    if (paused === null) {
      mixer.update(clock.getDelta());
    } else {
      mixer.setTime(paused);
    }
    if (!placed) {
      placePicture(picture);
      placed = true;
    }
    renderer.render(scene, camera);
  }

  addEventListener('resize', () => {
    camera.aspect = innerWidth / innerHeight;
    camera.updateProjectionMatrix();
    renderer.setSize(innerWidth, innerHeight);
    placePicture(picture);
  });
  addEventListener('hashchange', () => {
    paused = pausedTime();
    clock.getDelta();
  });
  note.textContent = clip ? '' : 'This file holds no animation.';
  renderer.setAnimationLoop(draw);
}

function start() {
  loadPicture((picture) => {
    new GLTFLoader().parse(
      bytesOf(textOf('pelagrin-model')),
      '',
      (gltf) => play(gltf, picture),
      (error) => {
        note.textContent = `The animation cannot be shown: ${error.message || error}`;
      },
    );
  });
}

start();
